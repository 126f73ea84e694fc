#pragma once

// The constants and fixed strings of the VST3 interface (VST3 ABI facts,
// section 4, "Constants" and "Strings"), identical on every target. Groups
// whose names would clash (two kNoFlags) live in a namespace named after
// their group; each constant has the type of the field or argument that
// carries it.

#include "vst3/Vst3Types.h"

namespace lumeta {
namespace vst3 {

namespace MediaTypes {
constexpr MediaType kAudio = 0;
constexpr MediaType kEvent = 1;
}  // namespace MediaTypes

namespace BusDirections {
constexpr BusDirection kInput = 0;
constexpr BusDirection kOutput = 1;
}  // namespace BusDirections

namespace BusTypes {
constexpr BusType kMain = 0;
constexpr BusType kAux = 1;
}  // namespace BusTypes

// BusInfo.flags.
namespace BusFlags {
constexpr uint32 kDefaultActive = 1;
constexpr uint32 kIsControlVoltage = 2;
}  // namespace BusFlags

namespace IoModes {
constexpr IoMode kSimple = 0;
constexpr IoMode kAdvanced = 1;
constexpr IoMode kOfflineProcessing = 2;
}  // namespace IoModes

namespace SymbolicSampleSizes {
constexpr int32 kSample32 = 0;
constexpr int32 kSample64 = 1;
}  // namespace SymbolicSampleSizes

namespace ProcessModes {
constexpr int32 kRealtime = 0;
constexpr int32 kPrefetch = 1;
constexpr int32 kOffline = 2;
}  // namespace ProcessModes

// Answers of IAudioProcessor::getTailSamples.
constexpr uint32 kNoTail = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

namespace Speakers {
constexpr SpeakerArrangement kSpeakerL = 1;
constexpr SpeakerArrangement kSpeakerR = 2;
constexpr SpeakerArrangement kSpeakerM = 0x80000;  // mono, bit 19
}  // namespace Speakers

namespace SpeakerArrangements {
constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kStereo = Speakers::kSpeakerL | Speakers::kSpeakerR;
constexpr SpeakerArrangement kMono = Speakers::kSpeakerM;
static_assert(kStereo == 3 && kMono == 0x80000, "arrangement values of section 4");
}  // namespace SpeakerArrangements

constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;
// The programIndex of IUnitHandler::notifyProgramListChange for "all".
constexpr int32 kAllProgramInvalid = -1;

constexpr ParamID kNoParamId = 0xFFFFFFFFu;
// The upper half of the id range belongs to hosts (section 1).
constexpr ParamID kLargestPluginParamId = 0x7FFFFFFFu;

// ParameterInfo.flags.
namespace ParameterFlags {
constexpr int32 kNoFlags = 0;
constexpr int32 kCanAutomate = 1;
constexpr int32 kIsReadOnly = 2;
constexpr int32 kIsWrapAround = 4;
constexpr int32 kIsList = 8;
constexpr int32 kIsHidden = 16;
constexpr int32 kIsProgramChange = 0x8000;
constexpr int32 kIsBypass = 0x10000;
}  // namespace ParameterFlags

// IComponentHandler::restartComponent's flags.
namespace RestartFlags {
constexpr int32 kReloadComponent = 1;
constexpr int32 kIoChanged = 2;
constexpr int32 kParamValuesChanged = 4;
constexpr int32 kLatencyChanged = 8;
constexpr int32 kParamTitlesChanged = 0x10;
constexpr int32 kMidiCCAssignmentChanged = 0x20;
constexpr int32 kNoteExpressionChanged = 0x40;
constexpr int32 kIoTitlesChanged = 0x80;
constexpr int32 kPrefetchableSupportChanged = 0x100;
constexpr int32 kRoutingInfoChanged = 0x200;
constexpr int32 kKeyswitchChanged = 0x400;
constexpr int32 kParamIDMappingChanged = 0x800;
}  // namespace RestartFlags

// ProcessContext.state: which of the context's fields the host filled.
namespace ContextStates {
constexpr uint32 kPlaying = 2;
constexpr uint32 kCycleActive = 4;
constexpr uint32 kRecording = 8;
constexpr uint32 kSystemTimeValid = 0x100;
constexpr uint32 kProjectTimeMusicValid = 0x200;
constexpr uint32 kTempoValid = 0x400;
constexpr uint32 kBarPositionValid = 0x800;
constexpr uint32 kCycleValid = 0x1000;
constexpr uint32 kTimeSigValid = 0x2000;
constexpr uint32 kSmpteValid = 0x4000;
constexpr uint32 kClockValid = 0x8000;
constexpr uint32 kContTimeValid = 0x20000;
constexpr uint32 kChordValid = 0x40000;
}  // namespace ContextStates

// FrameRate.flags.
namespace FrameRateFlags {
constexpr uint32 kPullDownRate = 1;
constexpr uint32 kDropRate = 2;
}  // namespace FrameRateFlags

// The answer of IProcessContextRequirements::getProcessContextRequirements.
// The spellings are the interface's own.
namespace ContextRequirements {
constexpr uint32 kNeedSystemTime = 1;
constexpr uint32 kNeedContinousTimeSamples = 2;
constexpr uint32 kNeedProjectTimeMusic = 4;
constexpr uint32 kNeedBarPositionMusic = 8;
constexpr uint32 kNeedCycleMusic = 0x10;
constexpr uint32 kNeedSamplesToNextClock = 0x20;
constexpr uint32 kNeedTempo = 0x40;
constexpr uint32 kNeedTimeSignature = 0x80;
constexpr uint32 kNeedChord = 0x100;
constexpr uint32 kNeedFrameRate = 0x200;
constexpr uint32 kNeedTransportState = 0x400;
}  // namespace ContextRequirements

// IBStream::seek's mode.
namespace SeekModes {
constexpr int32 kIBSeekSet = 0;
constexpr int32 kIBSeekCur = 1;
constexpr int32 kIBSeekEnd = 2;
}  // namespace SeekModes

// IEditController2::setKnobMode's mode; the spellings are the interface's own.
namespace KnobModes {
constexpr int32 kCircularMode = 0;
constexpr int32 kRelativCircularMode = 1;
constexpr int32 kLinearMode = 2;
}  // namespace KnobModes

// PFactoryInfo.flags; hosts expect kUnicode.
namespace FactoryFlags {
constexpr int32 kNoFlags = 0;
constexpr int32 kClassesDiscardable = 1;
constexpr int32 kLicenseCheck = 2;  // deprecated
constexpr int32 kComponentNonDiscardable = 8;
constexpr int32 kUnicode = 0x10;
}  // namespace FactoryFlags

// PClassInfo.cardinality.
constexpr int32 kManyInstances = 0x7FFFFFFF;

// PClassInfo2.classFlags; 0 is fine.
namespace ClassFlags {
constexpr uint32 kDistributable = 1;
constexpr uint32 kSimpleModeSupported = 2;
}  // namespace ClassFlags

// The char8 array sizes of the factory records.
constexpr int32 kFactoryVendorSize = 64;
constexpr int32 kFactoryUrlSize = 256;
constexpr int32 kFactoryEmailSize = 128;
constexpr int32 kClassCategorySize = 32;
constexpr int32 kClassNameSize = 64;
constexpr int32 kClassVendorSize = 64;
constexpr int32 kClassVersionSize = 64;
constexpr int32 kClassSdkVersionSize = 64;
constexpr int32 kClassSubCategoriesSize = 128;

// Exact ASCII strings (section 4, "Strings"). Hosts compare the class
// category byte for byte and skip every class whose category differs.
constexpr char8 kAudioModuleClass[] = "Audio Module Class";
constexpr char8 kComponentControllerClass[] = "Component Controller Class";

// PClassInfo2.subCategories words; several are joined with '|', and
// Stereo or Mono may qualify the others.
namespace SubCategories {
constexpr char8 kFx[] = "Fx";
constexpr char8 kFxFilter[] = "Fx|Filter";
constexpr char8 kFxDelay[] = "Fx|Delay";
constexpr char8 kFxModulation[] = "Fx|Modulation";
constexpr char8 kStereo[] = "Stereo";
constexpr char8 kMono[] = "Mono";
}  // namespace SubCategories

// The name IEditController::createView is asked for.
constexpr char8 kEditorViewType[] = "editor";

// IPlugView::isPlatformTypeSupported and attached's type.
namespace PlatformTypes {
constexpr char8 kHWND[] = "HWND";
constexpr char8 kX11EmbedWindowID[] = "X11EmbedWindowID";
constexpr char8 kNSView[] = "NSView";
constexpr char8 kHIView[] = "HIView";
constexpr char8 kUIView[] = "UIView";
}  // namespace PlatformTypes

// PClassInfo2.sdkVersion of the interface version these declarations follow.
constexpr char8 kSdkVersionText[] = "VST 3.7.14";

}  // namespace vst3
}  // namespace lumeta
