// The pages built on field rows bind every row of their records, and copy and paste carry
// exactly the rows marked copyable.
#include <gtest/gtest.h>

#include "image/input_records.h"
#include "image/module_records.h"
#include "image/options_records.h"
#include "image/output_records.h"
#include "pages/inputs/inputs_page.h"
#include "pages/outputs/outputs_page.h"
#include "support/page_fixture.h"

using namespace kyr;

namespace {

struct PageRowsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    ModuleNames names = test::BuiltModuleNames();
};

void expectCovered(const kit::BindingTable& table, std::span<const FieldRow> rows, const char* what) {
    for (const FieldRow& row : rows)
        EXPECT_TRUE(table.covers(row.field)) << what << ": no binding covers the row at " << row.field.offset << " ("
                                             << (row.captionKey ? row.captionKey : "") << ")";
}

TEST_F(PageRowsFixture, TheInputsPageBindsEveryRowOfItsRecords) {
    InputsPage page(*h.model, h.feedback, names);
    expectCovered(page.bindings(), input_rows::all, "input");
    const kit::BindingTable copies = page.bindings().copyable();
    for (const FieldRow& row : input_rows::all) {
        if (row.sharesBits) continue;   // the output number travels in the sensitivity's bytes
        if (row.copyable) EXPECT_TRUE(copies.covers(row.field)) << row.captionKey;
        else if (!row.isBits()) EXPECT_FALSE(copies.covers(row.field)) << row.captionKey;
    }
    const FieldRow globals[] = {general_option_rows::inputGroup1, general_option_rows::inputGroup2,
                                general_option_rows::lockTime1,   general_option_rows::lockTime2,
                                general_option_rows::counterViolations, general_option_rows::counterClearTime,
                                general_option_rows::impulseLine, general_option_rows::noInfoInputEvents};
    expectCovered(page.globalOptionsView().options, globals, "general options");
}

TEST_F(PageRowsFixture, TheOutputsPageBindsEveryRowOfItsRecord) {
    OutputsPage page(*h.model, h.feedback, names);
    expectCovered(page.bindings(), output_rows::all, "output");
}

} // namespace
