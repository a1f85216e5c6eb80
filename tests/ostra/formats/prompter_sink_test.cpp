/*
 * Sends one message for each listed kind through a PrompterSink into a FakePrompter, then compares
 * the recorded calls, in order, with a table that pairs every kind with its expected icon.
 */
#include <gtest/gtest.h>

#include "ostra/formats/qt/prompter_sink.h"
#include "platform/fakes/fake_prompter.h"

using namespace ostra;

TEST(PrompterSinkTest, ShowsEachKindAsAnOkBoxWithItsIcon)
{
    const std::pair<MessageKind, platform::MessageIcon> cases[] = {
        {MessageKind::Plain, platform::MessageIcon::None},
        {MessageKind::Information, platform::MessageIcon::Information},
        {MessageKind::Warning, platform::MessageIcon::Warning},
        {MessageKind::Error, platform::MessageIcon::Error}};
    platform::FakePrompter prompter;
    PrompterSink sink(prompter);
    for (auto [kind, icon] : cases) sink.show("Graphic does not exist", kind);

    // Stops the test when the count differs, since the loop below reads calls()[i] for every case
    // and would run past a shorter list.
    ASSERT_EQ(prompter.calls().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& call = prompter.calls()[i];
        EXPECT_EQ(call.text, "Graphic does not exist");
        EXPECT_TRUE(call.caption.isEmpty());
        EXPECT_EQ(call.icon, cases[i].second);
        EXPECT_EQ(call.buttons, platform::MessageButtons::Ok);
    }
}
