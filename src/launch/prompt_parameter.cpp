// PromptParameter: for a title holding "-", the command that comes before
// the first free or X field is shown on the top row in black on grey, and
// the typed answer is appended to it in the menu table, quoted so that the
// shell takes it as data.
#include "launch/launch.h"
#include "menu/command_fields.h"

namespace kestrilon {
namespace {

// Clicks are ignored from the prompt's tone until the answer is typed.
class PromptShowing {
 public:
  explicit PromptShowing(ProgramState& state) : state_(state), before_(state.shows) {
    state_.shows = ScreenShows::kPrompt;
  }
  ~PromptShowing() {
    if (state_.shows == ScreenShows::kPrompt) state_.shows = before_;
  }
  PromptShowing(const PromptShowing&) = delete;
  PromptShowing& operator=(const PromptShowing&) = delete;

 private:
  ProgramState& state_;
  ScreenShows before_;
};

}  // namespace

void PromptParameter(Machine& m) {
  PromptShowing prompt(m.state);
  m.PlayTone(kPromptTone);
  m.SetColour(0, 7);
  m.MoveCursor(1, 1);
  const int entry = m.state.selection.SelIndex;
  const int end_field = CommandsEndField(m.state.menu, entry);
  // The search looks at one field a step, up to the one it stops at.
  const int last_looked_at = end_field != 0 ? end_field : kFieldsPerEntry;
  for (int field = kFirstCommandField; field <= last_looked_at; ++field) m.Step();
  m.Step();
  if (end_field == 0) return;
  std::string& command = m.state.menu.Field(entry, end_field - 1);
  m.PrintMenuText(command);
  // The answer is written for the context the command leaves the shell in
  // (a title is never written to the batch file: nothing is open after it).
  const AnswerPlace place = PlaceAfter(end_field - 1 == 1 ? std::string_view() : std::string_view(command),
                                       m.host.command_shell());
  const Answer answer = LineEntry(m, place);
  // A help screen asked for while the line was typed takes over here, before
  // anything is appended.
  m.Step();
  command += ' ';
  command += AnswerAsWords(answer, place);
}

}  // namespace kestrilon
