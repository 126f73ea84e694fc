/*
 * Takes one component through the VST3 lifecycle on behalf of the checks. The constructor creates
 * and initializes it and queries its interfaces, Start and Stop bring it in and out of processing,
 * and Destroy takes everything down again. The flags initialized_, active_ and processing_ record
 * how far it got, so teardown undoes just the steps that succeeded. The Process calls and Flush
 * use processor_ unchecked, so a caller needs Ready() to be true first.
 */
#include "tests/host/vst3/Vst3Instance.h"

#include "tests/host/vst3/MemoryStream.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/support/InterfaceQuery.h"
#include "tests/support/StereoProcessCall.h"
#include "vst3/Vst3Uid.h"

namespace lumeta {

using namespace vst3;

Vst3Instance::Vst3Instance(Vst3Host& host, IPluginFactory* factory) : host_(host) {
  void* obj = nullptr;
  tresult made = factory->createInstance(kLumetaClassId.bytes, kIComponentIid.bytes, &obj);
  if (made != kResultOk || !obj) {
    host_.Fail("createInstance(IComponent) answered %d", static_cast<int>(made));
    return;
  }
  component_ = static_cast<IComponent*>(obj);
  tresult init = component_->initialize(&host_.Application());
  if (init != kResultOk) {
    // A host releases an instance that refused to start, without terminate.
    host_.Fail("initialize answered %d", static_cast<int>(init));
    component_->release();
    component_ = nullptr;
    return;
  }
  // Set before the queries, so a component that lacks an interface is still terminated by Destroy.
  initialized_ = true;
  processor_ = Query<IAudioProcessor>(component_, kIAudioProcessorIid);
  controller_ = Query<IEditController>(component_, kIEditControllerIid);
  units_ = Query<IUnitInfo>(component_, kIUnitInfoIid);
  // Interfaces that did answer stay referenced here; Destroy releases each one that is not null.
  if (!processor_ || !controller_ || !units_) {
    host_.Fail("the component does not answer IAudioProcessor, IEditController and IUnitInfo");
    return;
  }
  // A refusal is reported but leaves Ready() true. handler_ is a member, so it is still alive
  // while the destructor runs Destroy.
  if (controller_->setComponentHandler(&handler_) != kResultOk) host_.Fail("setComponentHandler was refused");
}

Vst3Instance::~Vst3Instance() { Destroy(); }

// Keeps the references, so the interfaces can still be called afterwards; clearing initialized_
// stops Destroy from terminating a second time.
void Vst3Instance::Terminate() {
  Stop();
  if (initialized_) component_->terminate();
  initialized_ = false;
}

// The component goes last, so its answer counts what is left once the queried interfaces are back.
// A repeated call, or one after a failed creation, answers 0 too.
uint32 Vst3Instance::Destroy() {
  if (!component_) return 0;
  Stop();
  if (initialized_) component_->terminate();
  initialized_ = false;
  if (units_) units_->release();
  if (controller_) controller_->release();
  if (processor_) processor_->release();
  units_ = nullptr;
  controller_ = nullptr;
  processor_ = nullptr;
  uint32 left = component_->release();
  component_ = nullptr;
  return left;
}

bool Vst3Instance::Start(int32 sampleSize, double sampleRate, int32 maxBlock) {
  if (!Ready()) return false;
  ProcessSetup setup{ProcessModes::kRealtime, sampleSize, maxBlock, sampleRate};
  tresult answer = processor_->setupProcessing(setup);
  if (answer != kResultOk) {
    host_.Fail("setupProcessing(%d, %.0f Hz, %d) answered %d", static_cast<int>(sampleSize), sampleRate,
               static_cast<int>(maxBlock), static_cast<int>(answer));
    return false;
  }
  if (component_->setActive(1) != kResultOk) {
    host_.Fail("setActive(1) was refused");
    return false;
  }
  // Recorded at once, so that Stop deactivates the component even when setProcessing is refused
  // below.
  active_ = true;
  if (processor_->setProcessing(1) != kResultOk) {
    host_.Fail("setProcessing(1) was refused");
    return false;
  }
  processing_ = true;
  sampleSize_ = sampleSize;
  return true;
}

// Undoes Start in reverse, processing before activation; with both flags clear it does nothing, so
// it may be called repeatedly.
void Vst3Instance::Stop() {
  if (processing_) processor_->setProcessing(0);
  if (active_) component_->setActive(0);
  processing_ = false;
  active_ = false;
}

tresult Vst3Instance::Process32(float** inputs, float** outputs, int32 frames, IParameterChanges* in,
                                IParameterChanges* out) {
  StereoProcessCall call(inputs, outputs, frames, in, out);
  return processor_->process(call.data);
}

tresult Vst3Instance::Process64(double** inputs, double** outputs, int32 frames, IParameterChanges* in,
                                IParameterChanges* out) {
  StereoProcessCall call(inputs, outputs, frames, in, out);
  return processor_->process(call.data);
}

// The sample size is that of the last successful Start, or 0 before one.
tresult Vst3Instance::Flush(IParameterChanges* in, IParameterChanges* out) {
  ProcessData data{};
  data.processMode = ProcessModes::kRealtime;
  data.symbolicSampleSize = sampleSize_;
  data.inputParameterChanges = in;
  data.outputParameterChanges = out;
  return processor_->process(data);
}

std::string Vst3Instance::State() {
  MemoryStream stream;
  tresult answer = component_->getState(&stream);
  if (answer != kResultOk) {
    host_.Fail("getState answered %d", static_cast<int>(answer));
    return "";
  }
  return stream.Bytes();
}

// The answer goes back to the caller and not to Fail, so a check can expect a refusal.
tresult Vst3Instance::SetState(const std::string& bytes) {
  MemoryStream stream(bytes);
  return component_->setState(&stream);
}

}  // namespace lumeta
