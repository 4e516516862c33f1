#include "host/key_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace kestrilon {
namespace {

constexpr Key Ext(std::uint8_t scan_code) { return Key::Extended(scan_code); }

std::string Show(const std::optional<Key>& key) {
  if (!key) return "none";
  return key->extended() ? "ext " + std::to_string(key->scan) : "char " + std::to_string(key->code);
}

TEST(KeyTranslation, TypedCharacters) {
  struct Case {
    char32_t typed;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {U'a', Key::Char('a')},     {U'Z', Key::Char('Z')},     {U' ', Key::Char(' ')},
      {U'\r', kKeyEnter},         {U'\n', kKeyEnter},         {0x08, kKeyBackspace},
      {0x7F, kKeyBackspace},      {U'\t', kKeyTab},           {0x1B, kKeyEsc},
      {0x03, kKeyCtrlC},          {0x01, Key::Char(1)},       {0x00, Ext(3)},
      {U'\u00E9', Key::Char(130)}, {U'\u263A', Key::Char(1)}, {U'\u2588', Key::Char(219)},
      {U'\u20AC', std::nullopt},  {U'\u4E2D', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(TranslateCharacter(c.typed)), Show(c.key)) << "U+" << std::hex << static_cast<int>(c.typed);
  }
}

TEST(KeyTranslation, FunctionKeyCodes) {
  RuntimeKeyCodes runtime{{KEY_MAX + 7, Ext(scan::kCtrlLeft)}};
  struct Case {
    int code;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {KEY_F(1), kKeyF1},               {KEY_F(2), Ext(60)},              {KEY_F(10), Ext(68)},
      {KEY_F(11), Ext(133)},            {KEY_F(12), Ext(134)},            {KEY_F(13), Ext(84)},
      {KEY_F(24), Ext(136)},            {KEY_F(25), Ext(94)},             {KEY_F(49), Ext(104)},
      {KEY_HOME, Ext(71)},              {KEY_UP, kKeyUp},                 {KEY_PPAGE, Ext(73)},
      {KEY_LEFT, kKeyLeft},             {KEY_RIGHT, kKeyRight},           {KEY_END, Ext(79)},
      {KEY_DOWN, kKeyDown},             {KEY_NPAGE, Ext(81)},             {KEY_IC, Ext(82)},
      {KEY_DC, Ext(83)},                {KEY_ENTER, kKeyEnter},           {KEY_BACKSPACE, kKeyBackspace},
      {KEY_FIND, Ext(71)},              {KEY_SELECT, Ext(79)},            {KEY_SLEFT, kKeyLeft},
      {KEY_BTAB, Ext(15)},              {KEY_MAX + 7, Ext(115)},          {OwnKeyCode(117), Ext(117)},
      {KEY_RESIZE, std::nullopt},       {KEY_MOUSE, std::nullopt},        {KEY_MAX + 8, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(TranslateKeyCode(c.code, runtime)), Show(c.key)) << "code " << c.code;
}

TEST(KeyTranslation, WhatFollowsAnEsc) {
  using E = InputEvent;
  struct Case {
    const char* what;
    std::vector<InputEvent> events;
    KeyList keys;
  };
  const Case cases[] = {
      {"a lone Esc", {E::Char(27)}, {kKeyEsc}},
      {"Esc after a key", {E::Char('a'), E::Char(27)}, {Key::Char('a'), kKeyEsc}},
      {"two Escs", {E::Char(27), E::Char(27)}, {kKeyEsc, kKeyEsc}},
      {"Alt+x", {E::Char(27), E::Char('x')}, {Ext(45)}},
      {"Alt+Q", {E::Char(27), E::Char('Q')}, {Ext(16)}},
      {"Alt+1", {E::Char(27), E::Char('1')}, {Ext(120)}},
      {"Esc and Enter", {E::Char(27), E::Char('\r')}, {kKeyEsc, kKeyEnter}},
      {"an unknown control sequence",
       {E::Char(27), E::Char('['), E::Char('1'), E::Char('5'), E::Char(';'), E::Char('2'), E::Char('~'), E::Char('a')},
       {Key::Char('a')}},
      {"an unknown SS3 key", {E::Char(27), E::Char('O'), E::Char('x'), E::Char('b')}, {Key::Char('b')}},
      {"Esc before a function key", {E::Char(27), E::Code(KEY_LEFT)}, {kKeyLeft}},
      {"a resize between keys", {E::Char('q'), E::Code(KEY_RESIZE), E::Char('r')}, {Key::Char('q'), Key::Char('r')}},
      {"a character outside the code page", {E::Char(0x20AC), E::Char('b')}, {Key::Char('b')}},
  };
  for (const Case& c : cases) {
    KeyList keys;
    TranslateInput(c.events, {}, keys);
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

TEST(KeyTranslation, SequencesAndCapabilitiesTheHostDefines) {
  const auto lookup = [](std::string_view bytes) -> std::optional<Key> {
    for (const SequenceKey& entry : CommonKeySequences()) {
      if (bytes == entry.bytes) return entry.key;
    }
    return std::nullopt;
  };
  struct Case {
    const char* bytes;
    Key key;
  };
  const Case cases[] = {
      {"\x1b[1~", Ext(71)},   {"\x1b[4~", Ext(79)},   {"\x1b[7~", Ext(71)},   {"\x1b[8~", Ext(79)},
      {"\x1b[1;5D", Ext(115)}, {"\x1b[1;5C", Ext(116)}, {"\x1b[1;5F", Ext(117)}, {"\x1bOd", Ext(115)},
      {"\x1bOc", Ext(116)},   {"\x1b[[A", Ext(59)},   {"\x1b[[B", Ext(60)},   {"\x1b[[E", Ext(63)},
      {"\x1b[11~", Ext(59)},  {"\x1b[15~", Ext(63)},  {"\x1b[21~", Ext(68)},  {"\x1b[24~", Ext(134)},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(lookup(c.bytes)), Show(c.key)) << &c.bytes[1];

  for (const SequenceKey& entry : CommonKeySequences()) {
    EXPECT_EQ(entry.bytes[0], '\x1b') << &entry.bytes[1];
    EXPECT_TRUE(entry.key.extended()) << &entry.bytes[1];
  }

  // Ctrl+Left, Ctrl+Right and Ctrl+End as the terminal description names them.
  const auto capability = [](std::string_view name) -> std::optional<Key> {
    for (const CapabilityKey& entry : ExtendedCapabilityKeys()) {
      if (name == entry.name) return entry.key;
    }
    return std::nullopt;
  };
  EXPECT_EQ(Show(capability("kLFT5")), Show(Ext(115)));
  EXPECT_EQ(Show(capability("kRIT5")), Show(Ext(116)));
  EXPECT_EQ(Show(capability("kEND5")), Show(Ext(117)));
}

}  // namespace
}  // namespace kestrilon
