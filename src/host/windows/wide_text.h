// UTF-8 and the UTF-16 of the wide-character Win32 calls. The program keeps
// names and settings as UTF-8; only the calls into Windows take them wide.
#pragma once

#include <string>
#include <string_view>

namespace kestrilon {

// Invalid UTF-8 becomes U+FFFD, as MultiByteToWideChar does it.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace kestrilon
