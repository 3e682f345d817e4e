// Our mixer service: mixer devices described as destination lines (where sound goes: speakers,
// the recording input), the source lines mixed into each, and the controls of every line. An
// open mixer posts MM_MIXM_LINE_CHANGE and MM_MIXM_CONTROL_CHANGE to its callback window
// (wParam the HMIXER, lParam the line or control identifier) whenever something changes,
// whoever changed it.
#pragma once

#include <cstdint>

#include "winmm/mmsystem.h"

using LONG = std::int32_t;

// An open mixer. Handles are never reused within a run, so a notification that arrives after its
// mixer was closed can never be taken for one of a mixer opened later.
enum class HMIXER : std::uintptr_t {};
inline constexpr HMIXER NullHmixer{0};

inline constexpr unsigned MIXER_SHORT_NAME_CHARS = 16;
inline constexpr unsigned MIXER_LONG_NAME_CHARS = 64;
inline constexpr unsigned MAXPNAMELEN = 32;

struct MIXERCAPS {
  WORD wMid;
  WORD wPid;
  DWORD vDriverVersion;
  char szPname[MAXPNAMELEN];
  DWORD fdwSupport;
  DWORD cDestinations;
};

struct MIXERLINE {
  DWORD cbStruct;
  DWORD dwDestination;
  DWORD dwSource;
  DWORD dwLineID;
  DWORD fdwLine;
  DWORD dwComponentType;
  DWORD cChannels;
  DWORD cConnections;  // destinations: how many source lines feed it
  DWORD cControls;
  char szShortName[MIXER_SHORT_NAME_CHARS];
  char szName[MIXER_LONG_NAME_CHARS];
};

struct MIXERCONTROL {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD dwControlType;
  DWORD fdwControl;
  DWORD cMultipleItems;
  char szShortName[MIXER_SHORT_NAME_CHARS];
  char szName[MIXER_LONG_NAME_CHARS];
  struct {
    DWORD dwMinimum;  // signed controls hold their bounds as two's complement
    DWORD dwMaximum;
  } Bounds;
  struct {
    DWORD cSteps;
  } Metrics;
};

struct MIXERLINECONTROLS {
  DWORD cbStruct;
  DWORD dwLineID;
  DWORD cControls;  // must be the line's control count
  DWORD cbmxctrl;   // sizeof(MIXERCONTROL)
  MIXERCONTROL* pamxctrl;
};

// The values come channel by channel; a multiple-item control has cMultipleItems values per
// channel. cChannels 1 asks for the control as one value (its first channel).
struct MIXERCONTROLDETAILS {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD cChannels;
  DWORD cMultipleItems;  // 0 for a control with a single item
  DWORD cbDetails;       // 4: one of the detail records below
  void* paDetails;
};
struct MIXERCONTROLDETAILS_UNSIGNED {
  DWORD dwValue;
};
struct MIXERCONTROLDETAILS_SIGNED {
  LONG lValue;
};
struct MIXERCONTROLDETAILS_BOOLEAN {
  LONG fValue;
};

// Line flags.
inline constexpr DWORD MIXERLINE_LINEF_ACTIVE = 0x00000001u;
inline constexpr DWORD MIXERLINE_LINEF_DISCONNECTED = 0x00008000u;
inline constexpr DWORD MIXERLINE_LINEF_SOURCE = 0x80000000u;

// Line kinds: destinations below 0x1000, sources from 0x1000 on.
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_UNDEFINED = 0x0000u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 0x0001u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_HEADPHONES = 0x0002u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 0x0003u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_VOICEIN = 0x0004u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED = 0x1000u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1001u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER = 0x1002u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER = 0x1003u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1004u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x1005u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE = 0x1006u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY = 0x1007u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_ANALOG = 0x1008u;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1009u;

// Control flags.
inline constexpr DWORD MIXERCONTROL_CONTROLF_UNIFORM = 0x00000001u;   // all channels as one
inline constexpr DWORD MIXERCONTROL_CONTROLF_MULTIPLE = 0x00000002u;  // one value per item
inline constexpr DWORD MIXERCONTROL_CONTROLF_DISABLED = 0x80000000u;

// Control types: the class in the top four bits, which also tells the kind of value (sliders and
// meters signed, faders and numbers unsigned unless noted, switches and lists Boolean).
inline constexpr DWORD MIXERCONTROL_CT_CLASS_MASK = 0xF0000000u;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_CUSTOM = 0x00000000u;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_METER = 0x10000000u;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_SWITCH = 0x20000000u;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_NUMBER = 0x30000000u;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_SLIDER = 0x40000000u;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_FADER = 0x50000000u;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_LIST = 0x70000000u;

inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_CUSTOM = MIXERCONTROL_CT_CLASS_CUSTOM | 1u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_SIGNEDMETER = MIXERCONTROL_CT_CLASS_METER | 1u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_BOOLEANMETER = MIXERCONTROL_CT_CLASS_METER | 2u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = MIXERCONTROL_CT_CLASS_SWITCH | 1u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_ONOFF = MIXERCONTROL_CT_CLASS_SWITCH | 2u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_SIGNED = MIXERCONTROL_CT_CLASS_NUMBER | 1u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_PAN = MIXERCONTROL_CT_CLASS_SLIDER | 1u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = MIXERCONTROL_CT_CLASS_FADER | 1u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_BASS = MIXERCONTROL_CT_CLASS_FADER | 2u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_TREBLE = MIXERCONTROL_CT_CLASS_FADER | 3u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUX = MIXERCONTROL_CT_CLASS_LIST | 1u;

// Call flags: the query in the low bits, the kind of object passed in the top bit. Only mixer
// handles are accepted as objects.
inline constexpr DWORD MIXER_OBJECTF_HMIXER = 0x80000000u;
inline constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0x0u;
inline constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 0x1u;
inline constexpr DWORD MIXER_GETLINEINFOF_QUERYMASK = 0xFu;
inline constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0x0u;
inline constexpr DWORD MIXER_GETLINECONTROLSF_QUERYMASK = 0xFu;
inline constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0x0u;
inline constexpr DWORD MIXER_GETCONTROLDETAILSF_QUERYMASK = 0xFu;

inline constexpr UINT MM_MIXM_LINE_CHANGE = 0x3D0;
inline constexpr UINT MM_MIXM_CONTROL_CHANGE = 0x3D1;

inline constexpr MMRESULT MIXERR_INVALLINE = 1024;
inline constexpr MMRESULT MIXERR_INVALCONTROL = 1025;

UINT mixerGetNumDevs();
MMRESULT mixerGetDevCapsA(UINT uMxId, MIXERCAPS* pmxcaps, UINT cbmxcaps);
// fdwOpen CALLBACK_WINDOW: dwCallback is the window's HWND value; 0: no notifications.
MMRESULT mixerOpen(HMIXER* phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                   DWORD fdwOpen);
MMRESULT mixerClose(HMIXER hmx);
MMRESULT mixerGetLineInfoA(HMIXER hmx, MIXERLINE* pmxl, DWORD fdwInfo);
MMRESULT mixerGetLineControlsA(HMIXER hmx, MIXERLINECONTROLS* pmxlc, DWORD fdwControls);
MMRESULT mixerGetControlDetailsA(HMIXER hmx, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails);
