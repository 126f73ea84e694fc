#pragma once

// One instance of the plug-in's class as a host holds it: created from
// the factory, initialized, its interfaces queried once, and on the way
// out stopped, terminated and released, newest first.

#include <string>

#include "tests/host/vst3/ComponentHandler.h"
#include "tests/support/FixedParameterChanges.h"
#include "vst3/Vst3Interfaces.h"

namespace lumeta {

class Vst3Host;

class Vst3Instance {
 public:
  Vst3Instance(Vst3Host& host, vst3::IPluginFactory* factory);
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;
  ~Vst3Instance();

  bool Ready() const { return component_ && processor_ && controller_ && units_; }
  vst3::IComponent* Component() const { return component_; }
  vst3::IAudioProcessor* Processor() const { return processor_; }
  vst3::IEditController* Controller() const { return controller_; }
  vst3::IUnitInfo* Units() const { return units_; }
  ComponentHandler& Handler() { return handler_; }

  // setupProcessing, setActive(1), setProcessing(1), each checked.
  bool Start(vst3::int32 sampleSize, double sampleRate, vst3::int32 maxBlock);
  void Stop();
  bool Active() const { return active_; }

  // One stereo block in and out at the given sample size; null changes
  // send none.
  vst3::tresult Process32(float** inputs, float** outputs, vst3::int32 frames, vst3::IParameterChanges* in,
                          vst3::IParameterChanges* out = nullptr);
  vst3::tresult Process64(double** inputs, double** outputs, vst3::int32 frames, vst3::IParameterChanges* in,
                          vst3::IParameterChanges* out = nullptr);
  // A call with no audio, only the changes (a host's flush).
  vst3::tresult Flush(vst3::IParameterChanges* in, vst3::IParameterChanges* out = nullptr);

  // IComponent::getState's bytes (empty, with a failure, when it fails),
  // and setState from bytes.
  std::string State();
  vst3::tresult SetState(const std::string& bytes);

  void Terminate();
  // Terminates and releases now; answers what the component's last
  // release answered, which is 0 when every reference is back.
  vst3::uint32 Destroy();

 private:
  Vst3Host& host_;
  ComponentHandler handler_;
  vst3::IComponent* component_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  vst3::IEditController* controller_ = nullptr;
  vst3::IUnitInfo* units_ = nullptr;
  bool initialized_ = false;
  bool active_ = false;
  bool processing_ = false;
  vst3::int32 sampleSize_ = 0;
};

}  // namespace lumeta
