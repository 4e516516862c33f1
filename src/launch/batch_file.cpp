/*
 * Sends lines to the host's output file and turns any nonzero error number into a thrown
 * FatalError.
 */
#include "launch/batch_file.h"

#include <string>

#include "platform/errors.h"

namespace kestrilon {
namespace {

void Check(int failure, unsigned location) {
  if (failure != 0) throw FatalError{failure, location};
}

}  // namespace

BatchFile::BatchFile(Machine& m, std::string_view dos_name, unsigned location) : m_(m) {
  m_.Step();
  Check(m_.host.files().create_replacing(dos_name, file_), location);
}

void BatchFile::WriteLine(std::string_view text, unsigned location) {
  m_.Step();
  std::string line(text);
  line += "\r\n";
  Check(file_->write(line), location);
  // Check throws when the write fails, so this copy gains only lines the file accepted.
  written_ += line;
}

void BatchFile::Close(unsigned location) {
  m_.Step();
  Check(file_->commit(), location);
  // A failed commit throws first, leaving committed_batch as it was.
  m_.committed_batch = written_;
}

}  // namespace kestrilon
