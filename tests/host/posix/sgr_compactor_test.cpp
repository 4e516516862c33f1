#include "host/posix/sgr_compactor.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace kestrilon {
namespace {

std::string Compact(SgrCompactor& compactor, std::string_view in) {
  std::string out;
  compactor.compact(in, out);
  return out;
}

TEST(SgrCompactor, SendsOnlyTheColoursThatChange) {
  struct Case {
    const char* before;  // sent first, its output not looked at
    const char* in;
    const char* out;
  };
  // clang-format off
  const Case cases[] = {
      // Curses' two strings for a pair become one; what the terminal has is not sent again.
      {"",                     "\033[97m\033[47mA",             "\033[97;47mA"},
      {"\033[97m\033[47mA",    "\033[30m\033[47mB",             "\033[30mB"},
      {"\033[97m\033[47mA",    "\033[97m\033[47mB",             "B"},
      // Cursor moves and carriage returns may stand between; the colours go before the character.
      {"",                     "\033[97m\033[3;5H\033[47m\r\033[9GA", "\033[3;5H\r\033[9G\033[97;47mA"},
      // An erase and a line feed fill with the background: the colours go before them.
      {"\033[37;40mA",         "\033[44m\033[2J",               "\033[44m\033[2J"},
      {"\033[37;40mA",         "\033[44m\n",                    "\033[44m\n"},
      // Colours asked for at the end go out at the end.
      {"\033[37;40mA",         "B\033[39;49m\033(B\033[m",      "B\033(B\033[m"},
      // With no attribute on, a reset is only the default colours (and the shortest way to them);
      // with one that may be on, it is sent.
      {"\033[m",               "\033[31;44mA\033[m\033[44mB",    "\033[31;44mA\033[39mB"},
      {"\033[m",               "\033[31mA\033[39;49mB",          "\033[31mA\033[mB"},
      {"\033[m",               "\033[1mA\033[mB",               "\033[1mA\033[mB"},
      {"\033[m",               "\033[1mA\033[m\033[31mB",       "\033[1mA\033[0;31mB"},
      // Unknown colours (an extended one, another screen, a restored cursor) are sent again whole.
      {"\033[31mA",            "\033[38;5;200mA\033[31mB",      "\033[38;5;200mA\033[31mB"},
      {"\033[31mA",            "\033[?1049h\033[31mB",          "\033[?1049h\033[31mB"},
      {"\033[31mA",            "\0338\033[31mB",                "\0338\033[31mB"},
      {"\033[31mA",            "\033[?25l\033[31mB",            "\033[?25lB"},
      // Control strings pass whole; a sequence cut off passes as it is, and nothing is known after it.
      {"",                     "\033[31m\033]0;title\007A",     "\033]0;title\007\033[31mA"},
      {"\033[31mA",            "B\033[3",                       "B\033[3"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SgrCompactor compactor;
    Compact(compactor, c.before);
    EXPECT_EQ(Compact(compactor, c.in), c.out) << "after \"" << c.before << "\": \"" << c.in << '"';
  }
  SgrCompactor compactor;
  Compact(compactor, "\033[31mA\033[3");
  EXPECT_EQ(Compact(compactor, "\033[31mC"), "\033[31mC") << "colours after a cut-off sequence";
}

TEST(SgrCompactor, LearnsWhatWasWrittenPastIt) {
  SgrCompactor compactor;
  Compact(compactor, "\033[31;40mA");
  compactor.observe("\033[5;5H\033[33m\033[44mx");
  EXPECT_EQ(Compact(compactor, "\033[33m\033[44mB\033[31m\033[40mC"), "B\033[31;40mC");
  compactor.forget();
  EXPECT_EQ(Compact(compactor, "\033[31m\033[40mD"), "\033[31;40mD");
}

// What a terminal makes of a stream: each character printed, each erase and
// line feed, with the colours and attributes they get.
struct Terminal {
  struct State {
    std::string fg = "?", bg = "?";
    std::set<int> attributes;
    bool operator==(const State&) const = default;
  };
  State state, saved;
  std::vector<std::string> events;

  void Sgr(const std::string& parameters) {
    std::vector<int> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = parameters.find(';', start);
      const std::string field = parameters.substr(start, end - start);
      fields.push_back(field.empty() ? 0 : std::stoi(field));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int v = fields[i];
      if (v == 0) {
        state = State{"d", "d", {}};
      } else if (v == 39) {
        state.fg = "d";
      } else if (v == 49) {
        state.bg = "d";
      } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
        state.fg = std::to_string(v);
      } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
        state.bg = std::to_string(v);
      } else if ((v == 38 || v == 48) && i + 2 < fields.size()) {
        (v == 38 ? state.fg : state.bg) = "x" + std::to_string(fields[i + 2]);
        i += 2;
      } else if (v >= 21 && v <= 29) {
        state.attributes.erase(v == 22 ? 1 : v - 20);
      } else {
        state.attributes.insert(v);
      }
    }
  }
  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\033' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
        const std::string parameters = bytes.substr(i + 2, end - i - 2);
        const char final_byte = bytes[end];
        if (final_byte == 'm') Sgr(parameters);
        if (final_byte == 'J' || final_byte == 'K') events.push_back(std::string("erase ") + state.bg);
        i = end + 1;
      } else if (bytes[i] == '\033') {
        if (bytes[i + 1] == '7') saved = state;
        if (bytes[i + 1] == '8') state = saved;
        i += bytes[i + 1] == '(' ? 3 : 2;
      } else {
        std::string event(1, bytes[i]);
        if (bytes[i] == '\r') {
          ++i;
          continue;
        }
        event += " " + state.fg + "/" + state.bg + " ";
        for (const int a : state.attributes) event += std::to_string(a) + ",";
        events.push_back(event);
        ++i;
      }
    }
  }
};

TEST(SgrCompactor, TheTerminalShowsTheSameAsWithoutIt) {
  // clang-format off
  const std::vector<std::string> pieces = {
      "\033[31m", "\033[97m", "\033[39m", "\033[42m", "\033[107m", "\033[49m", "\033[39;49m", "\033[m",
      "\033[0m", "\033[1m", "\033[5m", "\033[0;7m", "\033[22m", "\033[38;5;100m", "\033[48;5;7m",
      "\033[3;4H", "\033[12G", "\r", "\n", "\033[K", "\033[2J", "\033(B", "\033(0", "\0337", "\0338",
      "\033[?1049h", "\033[?25l", "a", "b", "\xe2\x96\x93",
  };
  // clang-format on
  std::mt19937 random(27);
  for (int run = 0; run < 3000; ++run) {
    std::string stream;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) stream += pieces[random() % pieces.size()];
    // In a few calls, cut anywhere: a sequence cut in two is passed as it
    // is, and the terminal joins the halves.
    SgrCompactor compactor;
    std::string compacted;
    for (std::size_t at = 0; at < stream.size();) {
      const std::size_t size = std::min<std::size_t>(stream.size() - at, 1 + random() % 60);
      compactor.compact(std::string_view(stream).substr(at, size), compacted);
      at += size;
    }
    Terminal plain, through;
    plain.Feed(stream);
    through.Feed(compacted);
    ASSERT_EQ(through.events, plain.events) << "stream: " << stream;
    ASSERT_EQ(through.state, plain.state) << "stream: " << stream;
    ASSERT_LE(compacted.size(), stream.size()) << "stream: " << stream;
  }
}

}  // namespace
}  // namespace kestrilon
