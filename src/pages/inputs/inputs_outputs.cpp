/*
 * Resets the inputs, outputs and module table in one go, with the list handlers of both pages off
 * until the new records are on screen.
 */
#include "pages/inputs/inputs_outputs.h"

#include "pages/inputs/inputs_page.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"

namespace kyr {

void ResetInputsOutputs(InputsPage& inputs, OutputsPage& outputs, ModulesPage& modules) {
    // What the pages show belongs to the records being replaced: nothing is stored.
    const bool inputsAttached = inputs.listHandlersAttached();
    const bool outputsAttached = outputs.listHandlersAttached();
    inputs.setListHandlersAttached(false);
    outputs.setListHandlersAttached(false);
    outputs.setCurrentOutput(0);
    inputs.setCurrentInput(0);
    inputs.ResetInputs();
    outputs.ResetOutputs();
    outputs.RebuildOutputTree();
    inputs.RebuildInputTree(inputs.inputCount());
    outputs.OutputToGUI(0);
    inputs.InputToGUI(0);
    // The earlier states come back, not simply true, so a caller that had detached the handlers
    // finds them still detached.
    inputs.setListHandlersAttached(inputsAttached);
    outputs.setListHandlersAttached(outputsAttached);
    modules.ResetModuleTable();
}

} // namespace kyr
