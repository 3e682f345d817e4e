/*
 * Keeps the experiment's runs as one vector of entries in the order they were added, with the
 * experiment's notes and a list of listeners told of every change. The experiment's own runs take
 * positive ids that continue from lastId_, and references take negative ids counting down from
 * lastReferenceId_, so the two never collide. Edits to points, end, name and note go through
 * FindOwn, which refuses references, while Find and Remove reach every entry. Each mutator changes
 * the state first and calls Tell last, so a listener reads the new state through Entries() or
 * Find.
 */
#include "measure/RunStore.h"

#include <algorithm>
#include <utility>

int RunStore::Begin(SweepRun run) {
  Entry entry;
  entry.running = true;
  // lastId_ is never lowered by Remove or Clear, so ids are not reused: with runs 1 to 4 and run 4
  // removed, the next run is still 5.
  return Insert(lastId_ + 1, std::move(run), std::move(entry));
}

int RunStore::AddFinished(SweepRun run, int id) {
  // A reopened run with id 7 keeps 7 when no entry has it, and Insert then raises lastId_ to at
  // least 7; an id of 0 or below, or one already taken, gets the next free number instead.
  if (id <= 0 || Find(id) != nullptr) id = lastId_ + 1;
  return Insert(id, std::move(run), {});
}

// References count down from -1, so that they never meet the experiment's own ids.
int RunStore::AddReference(SweepRun run, std::string origin, int originId) {
  Entry entry;
  entry.reference = true;
  entry.origin = std::move(origin);
  entry.originId = originId;
  // Insert leaves lastId_ alone for the negative id, and the counter goes back to 0 only in
  // StartExperiment.
  return Insert(--lastReferenceId_, std::move(run), std::move(entry));
}

int RunStore::Insert(int id, SweepRun run, Entry entry) {
  entry.id = id;
  entry.run = std::move(run);
  // Only positive ids move the numbering, so references never advance the experiment's own run
  // numbers.
  if (id > 0) lastId_ = std::max(lastId_, id);
  entries_.push_back(std::move(entry));
  Tell({Change::Added, id});
  return id;
}

void RunStore::AddPoint(int id, ResultPoint point) {
  Entry* entry = FindOwn(id);
  if (entry == nullptr) return;
  entry->run.points.push_back(std::move(point));
  // The new point's index is the size after the push minus one.
  Tell({Change::PointAdded, id, entry->run.points.size() - 1});
}

void RunStore::End(int id, std::int64_t endedMs) {
  Entry* entry = FindOwn(id);
  // A run that has already ended is left alone, so endedMs is set once and Ended is told once.
  if (entry == nullptr || !entry->running) return;
  entry->running = false;
  entry->run.endedMs = endedMs;
  Tell({Change::Ended, id});
}

void RunStore::Rename(int id, std::string name) {
  Entry* entry = FindOwn(id);
  // An unchanged name, like an unchanged note below, sends no event.
  if (entry == nullptr || entry->run.name == name) return;
  entry->run.name = std::move(name);
  Tell({Change::Renamed, id});
}

void RunStore::SetNote(int id, std::string note) {
  Entry* entry = FindOwn(id);
  if (entry == nullptr || entry->run.note == note) return;
  entry->run.note = std::move(note);
  Tell({Change::Noted, id});
}

void RunStore::Remove(int id) {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (found == entries_.end()) return;
  // lastId_ is not lowered here.
  entries_.erase(found);
  Tell({Change::Removed, id});
}

void RunStore::Clear() {
  if (entries_.empty()) return;
  entries_.clear();
  // Clear keeps lastId_ and the notes, so numbering continues after it.
  Tell({Change::Cleared});
}

void RunStore::StartExperiment(std::string notes, int lastId,
                               std::vector<std::pair<int, SweepRun>> runs) {
  entries_.clear();
  notes_ = std::move(notes);
  // The given ids are taken as they are; lastId_ ends at the highest of `lastId` and those ids,
  // e.g. lastId 5 with runs 2 and 8 gives 8.
  lastId_ = lastId;
  // Every reference is gone, so their numbering can start again at -1.
  lastReferenceId_ = 0;
  for (auto& [id, run] : runs) {
    Entry& entry = entries_.emplace_back();
    entry.id = id;
    entry.run = std::move(run);
    lastId_ = std::max(lastId_, id);
  }
  // The notes were replaced without NotesChanged; this one Cleared stands for the whole swap, and
  // the listeners stay.
  Tell({Change::Cleared});
}

void RunStore::SetNotes(std::string notes) {
  if (notes_ == notes) return;
  notes_ = std::move(notes);
  Tell({Change::NotesChanged});
}

const RunStore::Entry* RunStore::Find(int id) const {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  return found == entries_.end() ? nullptr : &*found;
}

RunStore::Entry* RunStore::FindOwn(int id) {
  // The first entry with the id decides: a reference there yields nullptr rather than a later
  // match.
  for (Entry& entry : entries_)
    if (entry.id == id) return entry.reference ? nullptr : &entry;
  return nullptr;
}

std::optional<int> RunStore::LastRun() const {
  // Walks from the back, so the result is the own run added last, not the one with the highest id.
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
    if (!entry->reference) return entry->id;
  return std::nullopt;
}

int RunStore::OwnRunCount() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.reference; }));
}

void RunStore::Listen(const void* owner, Listener listener) {
  listeners_.emplace_back(owner, std::move(listener));
}

void RunStore::Unlisten(const void* owner) {
  std::erase_if(listeners_, [owner](const auto& listener) { return listener.first == owner; });
}

// A listener may listen or unlisten while it is told, so the list is walked by a copy.
void RunStore::Tell(const Event& event) {
  // A listener removed during the walk still gets this event, and one added during it gets only
  // later ones.
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener.second(event);
}
