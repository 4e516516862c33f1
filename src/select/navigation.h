// The arrow-key handlers. Each changes only the Selection and WrapFlag,
// reprints the title it leaves in its normal colours and the one it reaches
// highlighted, and ends with StepTone whether or not anything moved.
#pragma once

#include "screen/machine.h"

namespace kestrilon {

void MoveDown(Machine& m);
void MoveUp(Machine& m);
void MoveLeft(Machine& m);
void MoveRight(Machine& m);
void ColumnStepLeft(Machine& m);
void ColumnStepRight(Machine& m);

}  // namespace kestrilon
