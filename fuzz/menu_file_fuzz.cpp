// Fuzz target for the MENU.DAT reader: the fuzz input is the file's bytes.
//
// Checked for every input:
//  * the table read in one piece equals the table read one byte a read and
//    the table read in reads of pseudo-random sizes;
//  * it also equals the table that a small, separately written model of the
//    line rules (CR line ends, or LF ones in a file without a CR) and the
//    comma rule gives;
//  * EntryCount is 0..60, entries beyond it are empty, no field holds a NUL
//    or a Ctrl-Z, a CR in a field always directly follows an LF, an empty
//    field is followed only by empty fields, and the fields joined with
//    commas are the start of the line they came from;
//  * a failing read ends the reading with that read's error unless the
//    reader had already seen the end of the file or the 61st line;
//  * CutLineIntoFields on the raw input agrees with the model's comma rule.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "menu/load_menu_file.h"
#include "menu/menu_table.h"
#include "platform/host.h"

namespace {

using kestrilon::InputFile;
using kestrilon::kFieldsPerEntry;
using kestrilon::kMaxEntries;
using kestrilon::MenuRecord;
using kestrilon::MenuTable;

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;
constexpr int kInjectedError = 57;

[[noreturn]] void Fail(const char* what, int entry = 0, int field = 0) {
  std::fprintf(stderr, "menu_file_fuzz: invariant failed: %s (entry %d, field %d)\n", what, entry, field);
  std::abort();
}

// A deterministic generator seeded from the input, so a crash reproduces.
class Random {
 public:
  explicit Random(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ULL;
    state_ = hash;
  }
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(Next() % bound); }

 private:
  std::uint64_t state_;
};

// Hands out the bytes in reads whose sizes a callback picks; can fail one
// read with an error once `fail_after` bytes have been handed out.
class ScriptedFile : public InputFile {
 public:
  enum class Chunks { kWhole, kBytes, kRandom };
  ScriptedFile(std::string_view bytes, Chunks chunks, Random* random, std::size_t fail_after = SIZE_MAX)
      : bytes_(bytes), chunks_(chunks), random_(random), fail_after_(fail_after) {}

  std::size_t read(char* buffer, std::size_t size, int& error) override {
    if (size == 0) Fail("read asked for 0 bytes");
    ++reads_;
    if (offset_ >= fail_after_) {
      error = kInjectedError;
      return 0;
    }
    std::size_t n = std::min(size, bytes_.size() - offset_);
    if (chunks_ == Chunks::kBytes) n = std::min<std::size_t>(n, 1);
    if (chunks_ == Chunks::kRandom && n > 0) n = 1 + random_->Below(std::min<std::size_t>(n, 97));
    n = std::min(n, fail_after_ - offset_);
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }
  std::size_t reads() const { return reads_; }

 private:
  std::string_view bytes_;
  Chunks chunks_;
  Random* random_;
  std::size_t fail_after_;
  std::size_t offset_ = 0;
  std::size_t reads_ = 0;
};

// --- The model: the reading rules, written out again independently. ---

struct Model {
  std::vector<std::string> lines;  // at most 60
  // Offset of the byte at which the reader has seen enough to stop: the
  // Ctrl-Z, or the first byte of the 61st line; SIZE_MAX when it reads to
  // the end.
  std::size_t stop = SIZE_MAX;
};

Model ModelRead(std::string_view bytes) {
  Model model;
  const std::size_t ctrl_z = bytes.find(kCtrlZ);
  const std::size_t end = ctrl_z == std::string_view::npos ? bytes.size() : ctrl_z;
  model.stop = ctrl_z == std::string_view::npos ? SIZE_MAX : ctrl_z;
  if (bytes.substr(0, end).find(kCr) == std::string_view::npos) {
    // No CR before the end: a Unix file, each LF ends a line and a last LF
    // starts none. The reader sees the whole file before it knows that.
    std::string line;
    bool in_line = false;
    for (std::size_t i = 0; i < end && model.lines.size() < static_cast<std::size_t>(kMaxEntries); ++i) {
      in_line = true;
      if (bytes[i] == kLf) {
        model.lines.push_back(std::move(line));
        line.clear();
        in_line = false;
      } else if (bytes[i] != 0) {
        line += bytes[i];
      }
    }
    if (in_line && model.lines.size() < static_cast<std::size_t>(kMaxEntries)) model.lines.push_back(std::move(line));
    return model;
  }
  std::size_t i = 0;
  while (i < end) {  // any character left (a NUL too) means one more line
    if (model.lines.size() == static_cast<std::size_t>(kMaxEntries)) {
      model.stop = i;
      break;
    }
    std::string line;
    char previous = 0;  // the byte before in this line, NULs included
    while (i < end) {
      const char c = bytes[i++];
      if (c == kCr && previous != kLf) {
        if (i < end && bytes[i] == kLf) ++i;
        break;
      }
      if (c != 0) line += c;
      previous = c;
    }
    model.lines.push_back(std::move(line));
  }
  return model;
}

// The comma rule: a comma ends a field only when the field already has a
// character; the comma after field 10 drops the rest of the line.
MenuRecord ModelCut(std::string_view line) {
  MenuRecord record;
  int field = 0;
  for (const char c : line) {
    if (c == ',' && !record[field].empty()) {
      if (++field == kFieldsPerEntry) break;
      continue;
    }
    record[field] += c;
  }
  return record;
}

// --- Checks. ---

void CheckTableShape(const MenuTable& table) {
  if (table.EntryCount < 0 || table.EntryCount > kMaxEntries) Fail("EntryCount out of 0..60");
  for (int e = 0; e < kMaxEntries; ++e) {
    const MenuRecord& record = table.entries[e];
    bool seen_empty = false;
    for (int f = 0; f < kFieldsPerEntry; ++f) {
      const std::string& text = record[f];
      if (e >= table.EntryCount && !text.empty()) Fail("field of an entry beyond EntryCount", e + 1, f + 1);
      if (seen_empty && !text.empty()) Fail("non-empty field after an empty one", e + 1, f + 1);
      if (text.empty()) seen_empty = true;
      for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == 0) Fail("NUL in a field", e + 1, f + 1);
        if (text[k] == kCtrlZ) Fail("Ctrl-Z in a field", e + 1, f + 1);
        if (text[k] == kCr && (k == 0 || text[k - 1] != kLf)) Fail("CR that ends a line kept in a field", e + 1, f + 1);
      }
    }
  }
}

// The fields up to the last non-empty one, joined with commas, must be the
// start of the line.
void CheckFieldsAreLinePrefix(const MenuRecord& record, std::string_view line, int entry) {
  std::string joined;
  int last = -1;
  for (int f = 0; f < kFieldsPerEntry; ++f)
    if (!record[f].empty()) last = f;
  for (int f = 0; f <= last; ++f) {
    if (f > 0) joined += ',';
    joined += record[f];
  }
  if (line.substr(0, joined.size()) != joined) Fail("fields joined are not the start of the line", entry);
}

// Tables are made with new: clang 14 crashes (C++20, libstdc++ 12) when it
// compiles a MenuTable defined as a local or static variable.
std::unique_ptr<MenuTable> NewTable() { return std::unique_ptr<MenuTable>(new MenuTable); }

bool SameTable(const MenuTable& a, const MenuTable& b) {
  return a.EntryCount == b.EntryCount && a.entries == b.entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Random random(data, size);

  const std::unique_ptr<MenuTable> whole_table = NewTable();
  MenuTable& whole = *whole_table;
  {
    ScriptedFile file(bytes, ScriptedFile::Chunks::kWhole, &random);
    if (kestrilon::ReadMenuLines(file, whole) != 0) Fail("read without error returned an error");
  }
  CheckTableShape(whole);

  const Model model = ModelRead(bytes);
  if (whole.EntryCount != static_cast<int>(model.lines.size())) Fail("EntryCount differs from the line rule");
  for (int e = 0; e < whole.EntryCount; ++e) {
    const MenuRecord expected = ModelCut(model.lines[e]);
    for (int f = 0; f < kFieldsPerEntry; ++f)
      if (whole.entries[e][f] != expected[f]) Fail("field differs from the line and comma rules", e + 1, f + 1);
    CheckFieldsAreLinePrefix(whole.entries[e], model.lines[e], e + 1);
  }

  // The cuts between reads must not matter.
  for (const auto chunks : {ScriptedFile::Chunks::kBytes, ScriptedFile::Chunks::kRandom}) {
    if (chunks == ScriptedFile::Chunks::kBytes && size > 4096) continue;  // keep each run fast
    const std::unique_ptr<MenuTable> table = NewTable();
    ScriptedFile file(bytes, chunks, &random);
    if (kestrilon::ReadMenuLines(file, *table) != 0) Fail("chunked read returned an error");
    if (!SameTable(*table, whole)) Fail(chunks == ScriptedFile::Chunks::kBytes ? "byte-by-byte read differs" : "read in random pieces differs");
  }

  // A failing read: its error comes back, unless the reader was already
  // done with the bytes it had been given.
  {
    const std::size_t fail_after = random.Below(size + 1);
    const std::unique_ptr<MenuTable> table = NewTable();
    ScriptedFile file(bytes, ScriptedFile::Chunks::kRandom, &random, fail_after);
    const int result = kestrilon::ReadMenuLines(file, *table);
    const bool done_before = model.stop != SIZE_MAX && model.stop < fail_after;
    if (done_before && result != 0) Fail("error reported after the reader was done");
    if (!done_before && result != kInjectedError) Fail("read error not reported");
    CheckTableShape(*table);
  }

  // The comma rule on any text, separators and control bytes included.
  {
    MenuRecord record;
    kestrilon::CutLineIntoFields(bytes, record);
    if (record != ModelCut(bytes)) Fail("CutLineIntoFields differs from the comma rule");
    CheckFieldsAreLinePrefix(record, bytes, 0);
  }
  return 0;
}
