#pragma once

// The VST3 interfaces as C++ classes of pure virtual methods, in the order
// of their vtable slots (VST3 ABI facts, section 3). An interface pointer
// points at an object whose first word is the table; a derived interface
// appends its methods after its parent's, and every one starts with the
// three FUnknown slots. So these classes hold nothing but those methods:
// no destructor, nothing else virtual, and no data. References (X&) travel
// as pointers, which is what C++ makes of them on every target.
//
// Thread tags follow section 7: the host calls everything on its UI thread
// except IAudioProcessor::process (and possibly setProcessing); the queues
// and event lists of a process call are used inside it; reference counts
// and queries may come from any thread.

#include "vst3/Vst3Records.h"
#include "vst3/Vst3Types.h"

namespace lumeta {
namespace vst3 {

// The MIDI event record. Lumeta handles no events, so its layout is not
// declared: IEventList needs only the name, and nobody can build one by
// mistake.
struct Event;

class IPlugView;
class IPlugFrame;
class IComponentHandler;
class IConnectionPoint;
class IAttributeList;
class IParamValueQueue;
class IEventHandler;
class ITimerHandler;

class FUnknown {
 public:
  // Compares the 16 bytes at iid with each supported identifier; on a match
  // stores the sub-object's pointer in *obj, adds a reference and answers
  // kResultOk, otherwise stores null and answers kNoInterface (section 1).
  virtual tresult LUMETA_VST3_CALL queryInterface(const TUID iid, void** obj) noexcept = 0;  // [any-thread]
  // Both answer the new count; at 0 the object deletes itself.
  virtual uint32 LUMETA_VST3_CALL addRef() noexcept = 0;   // [any-thread]
  virtual uint32 LUMETA_VST3_CALL release() noexcept = 0;  // [any-thread]
};

class IPluginBase : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL initialize(FUnknown* context) noexcept = 0;  // [gui-thread]
  // Must release every host interface kept since initialize (section 1).
  virtual tresult LUMETA_VST3_CALL terminate() noexcept = 0;  // [gui-thread]
};

class IPluginFactory : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL getFactoryInfo(PFactoryInfo* info) noexcept = 0;           // [gui-thread]
  virtual int32 LUMETA_VST3_CALL countClasses() noexcept = 0;                                 // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getClassInfo(int32 index, PClassInfo* info) noexcept = 0;  // [gui-thread]
  // cid and iid point at 16 bytes each, not at text.
  virtual tresult LUMETA_VST3_CALL createInstance(FIDString cid, FIDString iid,
                                                  void** obj) noexcept = 0;  // [gui-thread]
};

class IPluginFactory2 : public IPluginFactory {
 public:
  virtual tresult LUMETA_VST3_CALL getClassInfo2(int32 index, PClassInfo2* info) noexcept = 0;  // [gui-thread]
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  virtual tresult LUMETA_VST3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setHostContext(FUnknown* context) noexcept = 0;                    // [gui-thread]
};

class IBStream : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL read(void* buffer, int32 numBytes,
                                        int32* numBytesRead) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL write(void* buffer, int32 numBytes,
                                         int32* numBytesWritten) noexcept = 0;  // [gui-thread]
  // mode: SeekModes.
  virtual tresult LUMETA_VST3_CALL seek(int64 pos, int32 mode, int64* result) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL tell(int64* pos) noexcept = 0;                            // [gui-thread]
};

class ISizeableStream : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL getStreamSize(int64& size) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setStreamSize(int64 size) noexcept = 0;   // [gui-thread]
};

class IComponent : public IPluginBase {
 public:
  virtual tresult LUMETA_VST3_CALL getControllerClassId(TUID classId) noexcept = 0;           // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setIoMode(IoMode mode) noexcept = 0;                       // [gui-thread]
  virtual int32 LUMETA_VST3_CALL getBusCount(MediaType type, BusDirection dir) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getBusInfo(MediaType type, BusDirection dir, int32 index,
                                              BusInfo& bus) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getRoutingInfo(RoutingInfo& inInfo,
                                                  RoutingInfo& outInfo) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL activateBus(MediaType type, BusDirection dir, int32 index,
                                               TBool state) noexcept = 0;   // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setActive(TBool state) noexcept = 0;     // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setState(IBStream* state) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getState(IBStream* state) noexcept = 0;  // [gui-thread]
};

class IAudioProcessor : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                      SpeakerArrangement* outputs,
                                                      int32 numOuts) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getBusArrangement(BusDirection dir, int32 index,
                                                     SpeakerArrangement& arr) noexcept = 0;      // [gui-thread]
  virtual tresult LUMETA_VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) noexcept = 0;  // [gui-thread]
  virtual uint32 LUMETA_VST3_CALL getLatencySamples() noexcept = 0;                              // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setupProcessing(ProcessSetup& setup) noexcept = 0;            // [gui-thread]
  // Some hosts call this from their processing thread.
  virtual tresult LUMETA_VST3_CALL setProcessing(TBool state) noexcept = 0;  // [any-thread]
  virtual tresult LUMETA_VST3_CALL process(ProcessData& data) noexcept = 0;  // [audio-thread]
  virtual uint32 LUMETA_VST3_CALL getTailSamples() noexcept = 0;             // [gui-thread]
};

class IProcessContextRequirements : public FUnknown {
 public:
  // Answers ContextRequirements bits.
  virtual uint32 LUMETA_VST3_CALL getProcessContextRequirements() noexcept = 0;  // [gui-thread]
};

class IEditController : public IPluginBase {
 public:
  // The stream holds the component's own state bytes (section 7, "State").
  virtual tresult LUMETA_VST3_CALL setComponentState(IBStream* state) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setState(IBStream* state) noexcept = 0;           // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getState(IBStream* state) noexcept = 0;           // [gui-thread]
  virtual int32 LUMETA_VST3_CALL getParameterCount() noexcept = 0;                   // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getParameterInfo(int32 paramIndex,
                                                    ParameterInfo& info) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                         String128 string) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getParamValueByString(ParamID id, char16* string,
                                                         ParamValue& valueNormalized) noexcept = 0;  // [gui-thread]
  virtual ParamValue LUMETA_VST3_CALL normalizedParamToPlain(ParamID id,
                                                             ParamValue valueNormalized) noexcept = 0;  // [gui-thread]
  virtual ParamValue LUMETA_VST3_CALL plainParamToNormalized(ParamID id,
                                                             ParamValue plainValue) noexcept = 0;  // [gui-thread]
  virtual ParamValue LUMETA_VST3_CALL getParamNormalized(ParamID id) noexcept = 0;                 // [gui-thread]
  // A value the host changed itself; must not call back into performEdit.
  virtual tresult LUMETA_VST3_CALL setParamNormalized(ParamID id, ParamValue value) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setComponentHandler(IComponentHandler* handler) noexcept = 0;   // [gui-thread]
  // Answers a new view carrying one reference, or null.
  virtual IPlugView* LUMETA_VST3_CALL createView(FIDString name) noexcept = 0;  // [gui-thread]
};

class IEditController2 : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL setKnobMode(int32 mode) noexcept = 0;        // [gui-thread]
  virtual tresult LUMETA_VST3_CALL openHelp(TBool onlyCheck) noexcept = 0;      // [gui-thread]
  virtual tresult LUMETA_VST3_CALL openAboutBox(TBool onlyCheck) noexcept = 0;  // [gui-thread]
};

class IUnitInfo : public FUnknown {
 public:
  virtual int32 LUMETA_VST3_CALL getUnitCount() noexcept = 0;                                  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getUnitInfo(int32 unitIndex, UnitInfo& info) noexcept = 0;  // [gui-thread]
  virtual int32 LUMETA_VST3_CALL getProgramListCount() noexcept = 0;                           // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getProgramListInfo(int32 listIndex,
                                                      ProgramListInfo& info) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getProgramName(ProgramListID listId, int32 programIndex,
                                                  String128 name) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                                  String128 attributeValue) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL hasProgramPitchNames(ProgramListID listId,
                                                        int32 programIndex) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                       String128 name) noexcept = 0;  // [gui-thread]
  virtual UnitID LUMETA_VST3_CALL getSelectedUnit() noexcept = 0;                     // [gui-thread]
  virtual tresult LUMETA_VST3_CALL selectUnit(UnitID unitId) noexcept = 0;            // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                                UnitID& unitId) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                                      IBStream* data) noexcept = 0;  // [gui-thread]
};

class IProgramListData : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL programDataSupported(ProgramListID listId) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getProgramData(ProgramListID listId, int32 programIndex,
                                                  IBStream* data) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setProgramData(ProgramListID listId, int32 programIndex,
                                                  IBStream* data) noexcept = 0;  // [gui-thread]
};

class IAttributeList : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL setInt(FIDString id, int64 value) noexcept = 0;              // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getInt(FIDString id, int64& value) noexcept = 0;             // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setFloat(FIDString id, double value) noexcept = 0;           // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getFloat(FIDString id, double& value) noexcept = 0;          // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setString(FIDString id, const char16* string) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getString(FIDString id, char16* string,
                                             uint32 sizeInBytes) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setBinary(FIDString id, const void* data,
                                             uint32 sizeInBytes) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getBinary(FIDString id, const void*& data,
                                             uint32& sizeInBytes) noexcept = 0;  // [gui-thread]
};

class IMessage : public FUnknown {
 public:
  virtual FIDString LUMETA_VST3_CALL getMessageID() noexcept = 0;         // [gui-thread]
  virtual void LUMETA_VST3_CALL setMessageID(FIDString id) noexcept = 0;  // [gui-thread]
  // Borrowed: the caller does not release it (section 1).
  virtual IAttributeList* LUMETA_VST3_CALL getAttributes() noexcept = 0;  // [gui-thread]
};

class IConnectionPoint : public FUnknown {
 public:
  // The peer may be a host proxy rather than one of ours (section 7).
  virtual tresult LUMETA_VST3_CALL connect(IConnectionPoint* other) noexcept = 0;     // [gui-thread]
  virtual tresult LUMETA_VST3_CALL disconnect(IConnectionPoint* other) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL notify(IMessage* message) noexcept = 0;            // [gui-thread]
};

class IParamValueQueue : public FUnknown {
 public:
  virtual ParamID LUMETA_VST3_CALL getParameterId() noexcept = 0;  // [audio-thread]
  virtual int32 LUMETA_VST3_CALL getPointCount() noexcept = 0;     // [audio-thread]
  virtual tresult LUMETA_VST3_CALL getPoint(int32 index, int32& sampleOffset,
                                            ParamValue& value) noexcept = 0;  // [audio-thread]
  virtual tresult LUMETA_VST3_CALL addPoint(int32 sampleOffset, ParamValue value,
                                            int32& index) noexcept = 0;  // [audio-thread]
};

class IParameterChanges : public FUnknown {
 public:
  virtual int32 LUMETA_VST3_CALL getParameterCount() noexcept = 0;  // [audio-thread]
  // Both answer borrowed queues: the caller does not release them.
  virtual IParamValueQueue* LUMETA_VST3_CALL getParameterData(int32 index) noexcept = 0;  // [audio-thread]
  virtual IParamValueQueue* LUMETA_VST3_CALL addParameterData(const ParamID& id,
                                                              int32& index) noexcept = 0;  // [audio-thread]
};

class IEventList : public FUnknown {
 public:
  virtual int32 LUMETA_VST3_CALL getEventCount() noexcept = 0;                    // [audio-thread]
  virtual tresult LUMETA_VST3_CALL getEvent(int32 index, Event& e) noexcept = 0;  // [audio-thread]
  virtual tresult LUMETA_VST3_CALL addEvent(Event& e) noexcept = 0;               // [audio-thread]
};

class IComponentHandler : public FUnknown {
 public:
  // One gesture: beginEdit once, performEdit per value, endEdit (section 7).
  virtual tresult LUMETA_VST3_CALL beginEdit(ParamID id) noexcept = 0;                                // [gui-thread]
  virtual tresult LUMETA_VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL endEdit(ParamID id) noexcept = 0;                                  // [gui-thread]
  // flags: RestartFlags. Never from inside a call the host makes: a host
  // may hold the lock this waits for.
  virtual tresult LUMETA_VST3_CALL restartComponent(int32 flags) noexcept = 0;  // [gui-thread]
};

class IComponentHandler2 : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL setDirty(TBool state) noexcept = 0;              // [gui-thread]
  virtual tresult LUMETA_VST3_CALL requestOpenEditor(FIDString name) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL startGroupEdit() noexcept = 0;                   // [gui-thread]
  virtual tresult LUMETA_VST3_CALL finishGroupEdit() noexcept = 0;                  // [gui-thread]
};

class IUnitHandler : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL notifyUnitSelection(UnitID unitId) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL notifyProgramListChange(ProgramListID listId,
                                                           int32 programIndex) noexcept = 0;  // [gui-thread]
};

class IHostApplication : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL getName(String128 name) noexcept = 0;  // [gui-thread]
  // cid and iid point at 16 bytes each.
  virtual tresult LUMETA_VST3_CALL createInstance(TUID cid, TUID iid, void** obj) noexcept = 0;  // [gui-thread]
};

class IPlugView : public FUnknown {
 public:
  // type: one of PlatformTypes.
  virtual tresult LUMETA_VST3_CALL isPlatformTypeSupported(FIDString type) noexcept = 0;  // [gui-thread]
  // parent: an HWND, or an X11 window id stored in the pointer.
  virtual tresult LUMETA_VST3_CALL attached(void* parent, FIDString type) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL removed() noexcept = 0;                               // [gui-thread]
  virtual tresult LUMETA_VST3_CALL onWheel(float distance) noexcept = 0;                 // [gui-thread]
  virtual tresult LUMETA_VST3_CALL onKeyDown(char16 key, int16 keyCode,
                                             int16 modifiers) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL onKeyUp(char16 key, int16 keyCode,
                                           int16 modifiers) noexcept = 0;             // [gui-thread]
  virtual tresult LUMETA_VST3_CALL getSize(ViewRect* size) noexcept = 0;              // [gui-thread]
  virtual tresult LUMETA_VST3_CALL onSize(ViewRect* newSize) noexcept = 0;            // [gui-thread]
  virtual tresult LUMETA_VST3_CALL onFocus(TBool state) noexcept = 0;                 // [gui-thread]
  virtual tresult LUMETA_VST3_CALL setFrame(IPlugFrame* frame) noexcept = 0;          // [gui-thread]
  virtual tresult LUMETA_VST3_CALL canResize() noexcept = 0;                          // [gui-thread]
  virtual tresult LUMETA_VST3_CALL checkSizeConstraint(ViewRect* rect) noexcept = 0;  // [gui-thread]
};

class IPlugFrame : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) noexcept = 0;  // [gui-thread]
};

class IPlugViewContentScaleSupport : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL setContentScaleFactor(float factor) noexcept = 0;  // [gui-thread]
};

// The run loop of Linux hosts, queried from the IPlugFrame once a window
// exists; the plug-in's UI must not run a loop or thread of its own there.
class IRunLoop : public FUnknown {
 public:
  virtual tresult LUMETA_VST3_CALL registerEventHandler(IEventHandler* handler, int fd) noexcept = 0;  // [gui-thread]
  virtual tresult LUMETA_VST3_CALL unregisterEventHandler(IEventHandler* handler) noexcept = 0;        // [gui-thread]
  virtual tresult LUMETA_VST3_CALL registerTimer(ITimerHandler* handler,
                                                 uint64 milliseconds) noexcept = 0;       // [gui-thread]
  virtual tresult LUMETA_VST3_CALL unregisterTimer(ITimerHandler* handler) noexcept = 0;  // [gui-thread]
};

class IEventHandler : public FUnknown {
 public:
  // fd is readable: drain every pending event.
  virtual void LUMETA_VST3_CALL onFDIsSet(int fd) noexcept = 0;  // [gui-thread]
};

class ITimerHandler : public FUnknown {
 public:
  virtual void LUMETA_VST3_CALL onTimer() noexcept = 0;  // [gui-thread]
};

}  // namespace vst3
}  // namespace lumeta
