// The terminal's bytes as characters, in the locale's encoding (UTF-8 in
// nearly every terminal today). A character may arrive split across reads:
// its first bytes wait for the rest. A byte that cannot start or continue a
// character is one invalid event, and decoding goes on with the byte after
// it, so nothing typed after a stray byte is lost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/input_event.h"

namespace kestrilon {

class MultibyteInput {
 public:
  // Decodes `byte`, appending the character it completes (if any) to `out`.
  void add_byte(std::uint8_t byte, std::vector<InputEvent>& out);
  // A key code arrived (or the input is settled): the bytes of an
  // unfinished character are invalid, each one event.
  void flush(std::vector<InputEvent>& out);
  // Whether the first bytes of a character wait for the rest.
  bool pending() const { return !bytes_.empty(); }

 private:
  void decode(std::vector<InputEvent>& out, bool final);
  std::string bytes_;
};

}  // namespace kestrilon
