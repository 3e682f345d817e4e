// The texts of the wave service's result codes, in the language in force, as a system gives its
// own texts in the user's language.
#include <algorithm>
#include <cstring>
#include <string>

#include "vcl/Translation.h"
#include "winmm/mmsystem.h"

namespace {

// Pairs a result code with its source text; the translation happens at lookup.
struct CodeText {
  MMRESULT code;
  const char* text;
};

// Searched from the start to the end; a code missing here gets the unknown-error text.
constexpr CodeText kTexts[] = {
    {MMSYSERR_NOERROR, tk7::TrNoop("Operace se podařila.")},
    {MMSYSERR_ERROR, tk7::TrNoop("Zvukové zařízení ohlásilo blíže neurčenou chybu.")},
    {MMSYSERR_BADDEVICEID, tk7::TrNoop("Zvukové zařízení tohoto jména nebo čísla neexistuje.")},
    {MMSYSERR_NOTENABLED, tk7::TrNoop("Zvukové zařízení je vypnuté.")},
    {MMSYSERR_ALLOCATED, tk7::TrNoop("Zvukové zařízení už používá jiný proud nebo program.")},
    {MMSYSERR_INVALHANDLE,
     tk7::TrNoop("Identifikátor zvukového zařízení není platný (zařízení je možná zavřené).")},
    {MMSYSERR_NODRIVER,
     tk7::TrNoop("Není k dispozici žádné zvukové zařízení: nebyla nalezena zvuková karta a "
                 "neodpovídá žádný zvukový server.")},
    {MMSYSERR_NOMEM, tk7::TrNoop("Pro zvukové zařízení není dost paměti.")},
    {MMSYSERR_NOTSUPPORTED, tk7::TrNoop("Zvukové zařízení neumí, co se po něm žádá.")},
    {MMSYSERR_BADERRNUM, tk7::TrNoop("Tento kód chyby zvuková služba nezná.")},
    {MMSYSERR_INVALFLAG, tk7::TrNoop("Příznak předaný zvukovému zařízení není platný.")},
    {MMSYSERR_INVALPARAM, tk7::TrNoop("Parametr předaný zvukovému zařízení není platný.")},
    {WAVERR_BADFORMAT, tk7::TrNoop("Zvukové zařízení nepodporuje tento formát vzorků.")},
    {WAVERR_STILLPLAYING, tk7::TrNoop("Zvukové zařízení ještě drží buffery ve frontě.")},
    {WAVERR_UNPREPARED, tk7::TrNoop("Hlavička bufferu nebyla připravena.")},
    {WAVERR_SYNC, tk7::TrNoop("Zvukové zařízení neumí pracovat synchronně.")},
    {WAVERR_DEVICELOST,
     tk7::TrNoop("Zvukové zařízení se za chodu ztratilo (bylo odpojeno, nebo se zastavil "
                 "zvukový server).")},
};

// Cut short to the room given, at a character's start: a UTF-8 sequence is never split.
void CopyText(const String& text, char* destination, UINT capacity) {
  // capacity - 1 leaves room for the terminator; the caller has already refused a capacity of 0.
  std::size_t length = std::min<std::size_t>(text.size(), capacity - 1);
  while (length > 0 && length < text.size() && (text[length] & 0xC0) == 0x80) --length;
  std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}

MMRESULT CopyErrorText(MMRESULT code, char* destination, UINT capacity) {
  if (destination == nullptr || capacity == 0) return MMSYSERR_INVALPARAM;
  const auto found = std::find_if(std::begin(kTexts), std::end(kTexts),
                                  [code](const CodeText& entry) { return entry.code == code; });
  // An unknown code still gets a text that names its number, but the result is MMSYSERR_BADERRNUM.
  if (found == std::end(kTexts)) {
    CopyText(tk7::Tr("Neznámá chyba zvukové služby %1.", {std::to_string(code)}), destination,
             capacity);
    return MMSYSERR_BADERRNUM;
  }
  CopyText(tk7::Tr(found->text), destination, capacity);
  return MMSYSERR_NOERROR;
}

}  // namespace

// Both directions share one table and one copying routine.
MMRESULT waveOutGetErrorTextA(MMRESULT mmrError, char* pszText, UINT cchText) {
  return CopyErrorText(mmrError, pszText, cchText);
}

MMRESULT waveInGetErrorTextA(MMRESULT mmrError, char* pszText, UINT cchText) {
  return CopyErrorText(mmrError, pszText, cchText);
}
