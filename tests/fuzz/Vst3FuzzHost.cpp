/*
 * Takes one component from the factory through the VST3 life cycle and checks its parameters,
 * state and audio, ending in FuzzHost::Broken on a failure. The constructor leaves it active and
 * processing, and the destructor undoes those steps in reverse. State travels through in-memory
 * FuzzStream objects, so a saved bank can be parsed, reloaded and compared byte for byte.
 */
#include "tests/fuzz/Vst3FuzzHost.h"

#include <cmath>

#include "framework/StateChunk.h"
#include "resources/EmbeddedResources.h"
#include "sys/ModuleHandle.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzStream.h"
#include "tests/support/FixedParameterChanges.h"
#include "tests/support/StereoProcessCall.h"
#include "vst3/Vst3BankStream.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Factory.h"
#include "vst3/Vst3Records.h"
#include "vst3/bundle/LumetaVst3Product.h"

namespace lumeta {

using namespace vst3;

namespace {

// The iid must belong to Interface, since the cast from void* checks nothing. The reference gained
// here is the caller's to release.
template <typename Interface>
Interface* Query(FUnknown* object, const Uid& iid) noexcept {
  void* obj = nullptr;
  if (!object || object->queryInterface(iid.bytes, &obj) != kResultOk || !obj) {
    FuzzHost::Broken("an interface of the component is missing");
  }
  return static_cast<Interface*>(obj);
}

// The pieces of the bank's layout the checks read: the plug-in's program
// and parameter counts.
constexpr int kPrograms = 10;
// Two fewer than kParameterCount: the program and the bar are parameters but not values of a
// bank's program.
constexpr int kValues = 7;

}  // namespace

Vst3FuzzHost::Vst3FuzzHost() noexcept {
  // The pictures the module would find in itself.
  SetModuleHandle(EmbeddedResourceModule());
  // Static, so every host made in this process shares one factory.
  static Vst3Factory factory(LumetaVst3Product());
  void* obj = nullptr;
  if (factory.createInstance(LumetaVst3Product().classId.bytes, kIComponentIid.bytes, &obj) != kResultOk || !obj) {
    FuzzHost::Broken("the factory made no instance");
  }
  component_ = static_cast<IComponent*>(obj);
  if (component_->initialize(nullptr) != kResultOk) FuzzHost::Broken("initialize refused");
  processor_ = Query<IAudioProcessor>(component_, kIAudioProcessorIid);
  controller_ = Query<IEditController>(component_, kIEditControllerIid);
  // VST3 wants setupProcessing while the component is inactive, hence before setActive.
  ProcessSetup setup{ProcessModes::kRealtime, SymbolicSampleSizes::kSample64, 512, 44100.0};
  if (processor_->setupProcessing(setup) != kResultOk) FuzzHost::Broken("setupProcessing refused");
  component_->setActive(1);
  processor_->setProcessing(1);
}

Vst3FuzzHost::~Vst3FuzzHost() {
  processor_->setProcessing(0);
  component_->setActive(0);
  component_->terminate();
  controller_->release();
  processor_->release();
  // The host held three references: one from createInstance and two from Query. With those two
  // released above, this last release must bring the count to zero.
  if (component_->release() != 0) {
    FuzzHost::Broken("references left after the host released its own");
  }
}

std::vector<unsigned char> Vst3FuzzHost::TakeState() noexcept {
  // A fresh stream has no read limit or stop, so a failure here is the component's own.
  FuzzStream stream;
  if (component_->getState(&stream) != kResultOk) FuzzHost::Broken("getState failed");
  if (stream.Bytes().empty()) FuzzHost::Broken("getState wrote nothing");
  return stream.Bytes();
}

std::vector<double> Vst3FuzzHost::ControllerValues() noexcept {
  std::vector<double> values;
  for (ParamID id = 0; id < static_cast<ParamID>(kParameterCount); ++id) {
    values.push_back(controller_->getParamNormalized(id));
  }
  return values;
}

void Vst3FuzzHost::ProcessAndCheck(int frames, IParameterChanges* changes) noexcept {
  if (frames < 0 || frames > 4096) return;
  // Static and shared by all instances, so calls must not overlap; the 4096 limit above is the
  // size of these arrays.
  static double in[2][4096], out[2][4096];
  for (int i = 0; i < frames; ++i) {
    seed_ = seed_ * 1664525u + 1013904223u;  // Numerical Recipes' LCG
    const double x = (static_cast<double>(seed_) / 4294967296.0 * 2.0 - 1.0) * 0.25;
    in[0][i] = x;
    in[1][i] = -x;
  }
  double* inputs[] = {in[0], in[1]};
  double* outputs[] = {out[0], out[1]};
  FixedParameterChanges reported;
  StereoProcessCall call(inputs, outputs, frames, changes, &reported);
  if (processor_->process(call.data) != kResultOk) FuzzHost::Broken("process refused a plain block");
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < frames; ++i) {
      // No exception for passed-on input is needed: the noise peaks at 0.25, so even untouched
      // samples lie within the range. The negation catches NaN.
      if (!(std::fabs(out[c][i]) <= 1.0)) FuzzHost::Broken("output not finite within +-1", i);
    }
  }
}

void Vst3FuzzHost::SelectProgram(int program) noexcept {
  FixedParameterChanges changes;
  // Id 7 is the program, the last but one of nine. Programs 0 to 9 spread evenly over 0..1, so
  // program 3 is sent as 3/9, about 0.333.
  changes.Queue(kParameterCount - 2)->Add(0, program / 9.0);
  ProcessAndCheck(0, &changes);
}

void Vst3FuzzHost::CheckInvariants() noexcept {
  const std::vector<double> values = ControllerValues();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!(values[i] >= 0.0 && values[i] <= 1.0))
      FuzzHost::Broken("getParamNormalized outside 0..1", static_cast<long>(i));
  }
  const std::vector<unsigned char> saved = TakeState();
  // Well formed: the bank's own reader takes it, and all of it.
  FuzzStream parse(saved);
  StateChunk bank;
  if (!Vst3BankStream::Read(&parse, kPrograms, kValues, bank)) FuzzHost::Broken("getState wrote no well-formed bank");
  // The reader stops at the end of the bank, so a position short of the saved size means surplus
  // bytes.
  if (parse.Position() != static_cast<long>(saved.size())) {
    FuzzHost::Broken("getState wrote bytes after the bank", static_cast<long>(saved.size()));
  }
  // The first stream now stands at its end, so the reload needs one that starts at zero.
  FuzzStream again(saved);
  if (component_->setState(&again) != kResultOk) FuzzHost::Broken("own state refused");
  if (TakeState() != saved) FuzzHost::Broken("state changed on reload");
}

}  // namespace lumeta
