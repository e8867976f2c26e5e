#pragma once
// The defaults of a new configuration for inputs, outputs and the module table, in the
// order the pages depend on: records first, then the trees (which read the names), then
// the module table.
namespace kyr {

class InputsPage;
class OutputsPage;
class ModulesPage;

// Current input and output := the first; all 64 inputs and 40 outputs to their defaults;
// both trees rebuilt; output 1 and input 1 shown; then the module table's defaults.
void ResetInputsOutputs(InputsPage& inputs, OutputsPage& outputs, ModulesPage& modules);

} // namespace kyr
