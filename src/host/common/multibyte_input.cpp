#include "host/common/multibyte_input.h"

#include <cwchar>

namespace kestrilon {

void MultibyteInput::add_byte(std::uint8_t byte, std::vector<InputEvent>& out) {
  bytes_.push_back(static_cast<char>(byte));
  decode(out, false);
}

void MultibyteInput::flush(std::vector<InputEvent>& out) { decode(out, true); }

void MultibyteInput::decode(std::vector<InputEvent>& out, bool final) {
  while (!bytes_.empty()) {
    std::mbstate_t state{};
    wchar_t ch = 0;
    const std::size_t used = std::mbrtowc(&ch, bytes_.data(), bytes_.size(), &state);
    if (used == static_cast<std::size_t>(-2) && !final) return;  // the rest is still to come
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      // The first byte starts no character: it alone is invalid, and the
      // bytes after it are decoded afresh (one of them may start the next).
      out.push_back(InputEvent::Invalid(static_cast<std::uint8_t>(bytes_[0])));
      bytes_.erase(0, 1);
      continue;
    }
    out.push_back(InputEvent::Char(static_cast<int>(ch)));
    bytes_.erase(0, used == 0 ? 1 : used);  // 0: the NUL character
  }
}

}  // namespace kestrilon
