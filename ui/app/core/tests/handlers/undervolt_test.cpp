// The undervolt block: offset steps, the confirmation, and the attempt that never changes a
// voltage.
#include "velarin/ui/handlers/undervolt.hpp"

#include "handler_fixture.hpp"

namespace velarin::ui {
namespace {

TEST(SteppedOffset, StaysWithinMinus100And0) {
    struct Case {
        std::int32_t offset, delta, expected;
    };
    const Case cases[] = {{0, -10, -10},   {-10, -10, -20},      {-95, -10, -100},   {-100, -10, -100},
                          {-5, 10, 0},     {0, 10, 0},           {-90, -9, -99},     {-91, -9, -100},
                          {-100, 10, -90}, {0, INT32_MIN, -100}, {-50, INT32_MAX, 0}};
    for (const Case& c : cases) EXPECT_EQ(stepped_offset(c.offset, c.delta), c.expected) << c.offset << c.delta;
}

TEST(TryVoltageOffset, RefusedByTheLibraryForTheFirstProcessor) {
    const auto refused = try_voltage_offset(-50);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, hal::HalError::AccessDenied);
    EXPECT_EQ(refused.error().message,
              "écriture MSR 0x150 (cœur 0) refusée : PawnIO n'expose que la lecture, aucune écriture n'a été validée "
              "sur matériel");
    const auto out_of_range = try_voltage_offset(-150);
    ASSERT_FALSE(out_of_range);
    EXPECT_EQ(out_of_range.error(), hal::voltage_offset_command(0, -150).error());
}

class UndervoltTest : public test::HandlerTest {};

TEST_F(UndervoltTest, StepsEmptyTheStatusAndFreezeWhileConfirming) {
    const HandlerContext ctx = context();
    UndervoltHandlers handlers(ctx);
    window.properties.start_with(main_window::undervolt_status, "ancien");
    handlers.undervolt_step(-10);
    handlers.undervolt_step(-10);
    EXPECT_EQ(window.properties.written(main_window::undervolt_offset_mv), -20);
    EXPECT_EQ(window.properties.written(main_window::undervolt_status), "");

    handlers.request_undervolt();
    handlers.undervolt_step(-10);
    EXPECT_EQ(window.properties.written(main_window::undervolt_offset_mv), -20)
        << "what is confirmed is what was shown";
    handlers.cancel_undervolt();
    EXPECT_EQ(window.properties.written(main_window::undervolt_confirming), false);
    handlers.undervolt_step(-10);
    EXPECT_EQ(window.properties.written(main_window::undervolt_offset_mv), -30);
}

TEST_F(UndervoltTest, ConfirmingShowsTheReadOnlyNoteWhileUnavailable) {
    const HandlerContext ctx = context(false, true);
    UndervoltHandlers handlers(ctx);
    window.properties.start_with(main_window::undervolt_offset_mv, -40);
    handlers.request_undervolt();
    handlers.confirm_undervolt();
    EXPECT_EQ(window.properties.written(main_window::undervolt_confirming), false);
    EXPECT_EQ(window.properties.written(main_window::undervolt_status),
              std::string(english_texts()[TextEntry::UndervoltReadOnlyNote]));
    EXPECT_FALSE(std::filesystem::exists(config / "journal.log"));
}

TEST_F(UndervoltTest, AnAttemptWhenAvailableMeetsTheRefusalAndIsJournaled) {
    const HandlerContext ctx = context(false, true);
    UndervoltHandlers handlers(ctx);
    window.properties.start_with(main_window::undervolt_available, true);
    window.properties.start_with(main_window::undervolt_offset_mv, -40);
    handlers.confirm_undervolt();
    EXPECT_EQ(window.properties.written(main_window::undervolt_status),
              "Failed: accès refusé : écriture MSR 0x150 (cœur 0) refusée : PawnIO n'expose que la lecture, aucune "
              "écriture n'a été validée sur matériel");
    EXPECT_EQ(journal(), std::vector<std::string>{"utilisateur\tundervolt\t-40 mV\téchec : accès refusé : écriture MSR "
                                                  "0x150 (cœur 0) refusée : PawnIO n'expose que la lecture, aucune "
                                                  "écriture n'a été validée sur matériel"});
}

}  // namespace
}  // namespace velarin::ui
