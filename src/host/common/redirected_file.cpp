/*
 * Routes each open to one of two Files objects and hands back that object's result unchanged; both
 * are held by reference, so they must outlive this one.
 */
#include "host/common/redirected_file.h"

#include <algorithm>

namespace kestrilon {
namespace {

// DOS names match without regard to case (ASCII letters only).
bool SameDosName(std::string_view a, std::string_view b) {
  const auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
  // The sizes are compared first because std::equal is given no end for `b` and would read past a
  // shorter one.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

RedirectedFile::RedirectedFile(Files& files, std::string_view name, Files& target_files, std::string target_name)
    : files_(files), name_(name), target_files_(target_files), target_name_(std::move(target_name)) {}

int RedirectedFile::open_for_reading(std::string_view dos_name, std::unique_ptr<InputFile>& file) {
  // The whole name is compared, so "menu.dat" matches MENU.DAT but the same name behind a folder
  // does not.
  if (SameDosName(dos_name, name_)) return target_files_.open_for_reading(target_name_, file);
  return files_.open_for_reading(dos_name, file);
}

int RedirectedFile::create_replacing(std::string_view dos_name, std::unique_ptr<OutputFile>& file) {
  return files_.create_replacing(dos_name, file);
}

}  // namespace kestrilon
