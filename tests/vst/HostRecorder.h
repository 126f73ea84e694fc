#pragma once

#include "vst/VstAbi.h"

#include <cstring>
#include <string>
#include <vector>

namespace lumeta {

// The host side of a test: a callback that records every request the
// plug-in sends and answers with canned values. The recorder is found
// through the record's user field, which belongs to the host.
struct HostRecorder {
  struct Request {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
    std::vector<unsigned char> midi;  // bytes and offset of a sent MIDI event
    VstInt32 midiOffset = 0;
    VstInt32 midiCount = 0;
  };

  std::string productString;
  VstIntPtr vendorVersion = 0;
  VstIntPtr processEventsAnswer = 1;
  std::vector<Request> requests;

  int Count(VstInt32 opcode) const {
    int n = 0;
    for (const Request& r : requests) n += r.opcode == opcode;
    return n;
  }

  static VstIntPtr VST_CALL Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) {
    if (!effect || !effect->user) return opcode == audioMasterVersion ? 2400 : 0;
    HostRecorder& self = *static_cast<HostRecorder*>(effect->user);
    Request request{opcode, index, value, opt, {}, 0, 0};
    if (opcode == audioMasterProcessEvents && ptr) {
      const VstEvents* events = static_cast<const VstEvents*>(ptr);
      request.midiCount = events->numEvents;
      if (events->numEvents > 0 && events->events[0]->type == kVstMidiType) {
        const VstMidiEvent* midi = reinterpret_cast<const VstMidiEvent*>(events->events[0]);
        request.midi.assign(midi->midiData, midi->midiData + 4);
        request.midiOffset = midi->deltaFrames;
      }
    }
    self.requests.push_back(request);
    switch (opcode) {
      case audioMasterGetProductString:
        if (ptr) std::strcpy(static_cast<char*>(ptr), self.productString.c_str());
        return 1;
      case audioMasterGetVendorVersion:
        return self.vendorVersion;
      case audioMasterProcessEvents:
        return self.processEventsAnswer;
      default:
        return 0;
    }
  }
};

}  // namespace lumeta
