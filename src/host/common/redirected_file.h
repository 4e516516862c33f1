// Files in which one name stands for a file elsewhere: opening `name` for
// reading opens `target_name` through `target_files` (the files of the
// folder that holds the target), and every other name, and every write,
// goes to `files`. The program names its menu file MENU.DAT; --menu FILE
// reads FILE in its stead while the batch files are still written where
// they always are.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace kestrilon {

class RedirectedFile : public Files {
 public:
  RedirectedFile(Files& files, std::string_view name, Files& target_files, std::string target_name);

  int open_for_reading(std::string_view dos_name, std::unique_ptr<InputFile>& file) override;
  int create_replacing(std::string_view dos_name, std::unique_ptr<OutputFile>& file) override;

 private:
  Files& files_;
  std::string name_;
  Files& target_files_;
  std::string target_name_;
};

}  // namespace kestrilon
