// The plan table and its names, the Performance page's plan state, and the two handlers that
// switch plans (Performance page and notification-area menu).
#include "velarin/ui/handlers/power_plans.hpp"

#include "handler_fixture.hpp"

namespace velarin::ui {
namespace {

using test::HandlerTest;

const hal::HalError kRefused = hal::HalError::access_denied("powercfg a renvoyé exit code: 1");

TEST(PlanDisplayName, KnownPlansByTheirFirst36Bytes) {
    struct Case {
        std::string guid;
        bool english;
        PlanName expected;
    };
    const Case cases[] = {
        {"a1841308-3541-4fab-bc81-f71556f20b4a", false, {2, "Éco"}},
        {"a1841308-3541-4fab-bc81-f71556f20b4a", true, {2, "Eco"}},
        {"381b4222-f694-41f0-9685-ff5bb260df2e", false, {0, "Équilibré"}},
        {"8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c", true, {1, "Performance"}},
        {"8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c  (Performances élevées)", false, {1, "Performant"}},
        {"8C5E7FDA-E8BF-4A96-9A85-A6E23A8C635C", false, {-1, "8C5E7FDA-E8BF-4A96-9A85-A6E23A8C635C"}},
        {"0aa1b2c3-0000-1111-2222-333344445555", false, {-1, "0aa1b2c3-0000-1111-2222-333344445555"}},
        {"a1841308-3541-4fab-bc81-f71556f20b4", false, {-1, "a1841308-3541-4fab-bc81-f71556f20b4"}},
        {"", false, {-1, ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(plan_display_name(c.guid, text_table(c.english)), c.expected) << c.guid;
}

TEST(FillPlaceholder, EveryMarkerOnceLeftToRight) {
    EXPECT_EQ(fill_placeholder("Plan actif : {}", "Éco"), "Plan actif : Éco");
    EXPECT_EQ(fill_placeholder("{} et {}", "x"), "x et x");
    EXPECT_EQ(fill_placeholder("{}", "{}"), "{}") << "the value is not filled again";
    EXPECT_EQ(fill_placeholder("aucun marqueur", "x"), "aucun marqueur");
    EXPECT_EQ(fill_placeholder("{{}}", "x"), "{x}");
}

class PlanStateTest : public HandlerTest {};

TEST_F(PlanStateTest, RefreshShowsTheActivePlan) {
    const Cell<std::string> label(std::string("—"));
    struct Case {
        std::string active;
        bool english;
        std::int32_t mode;
        std::string status;
        std::string label;
    };
    const Case cases[] = {
        {std::string(hal::kPowerSaverPlan), false, 2, "Plan actif : Éco", "Éco"},
        {std::string(hal::kBalancedPlan), true, 0, "Active plan: Balanced", "Balanced"},
        {"e9a42b02-d5df-448d-aa00-03f14749eb61", false, -1, "Plan actif : e9a42b02-d5df-448d-aa00-03f14749eb61",
         "e9a42b02-d5df-448d-aa00-03f14749eb61"},
    };
    for (const Case& c : cases) {
        system.active_plan = c.active;
        const HandlerContext ctx = context(false, c.english);
        const std::size_t before = events.size();
        refresh_power_plan(ctx, label);
        EXPECT_EQ(events.size(), before) << "read off the window's thread: nothing shown yet";
        scheduler.run_background();
        EXPECT_EQ(window.properties.written(main_window::usage_mode), c.mode) << c.active;
        EXPECT_EQ(window.properties.written(main_window::plan_status), c.status);
        EXPECT_EQ(label.get(), c.label);
    }

    system.plan_read_failure = hal::HalError::unavailable("powercfg.exe introuvable");
    const HandlerContext ctx = context();
    refresh_power_plan(ctx, label);
    scheduler.run_background();
    EXPECT_EQ(window.properties.written(main_window::usage_mode), -1);
    EXPECT_EQ(window.properties.written(main_window::plan_status),
              "Plan non appliqué : ressource non disponible : powercfg.exe introuvable");
    EXPECT_EQ(label.get(), "e9a42b02-d5df-448d-aa00-03f14749eb61") << "the label keeps its value";
}

class PlanHandlersTest : public HandlerTest {
protected:
    Cell<std::string> label{std::string("—")};
    Cell<QuietModeState> quiet;
};

TEST_F(PlanHandlersTest, PerformancePageSwitchesAndReportsInThePlanStatus) {
    for (const bool english : {false, true}) {
        const HandlerContext ctx = context(false, english);
        PlanHandlers handlers(ctx, label, quiet);
        handlers.apply_usage_mode(2);
        EXPECT_TRUE(system.plan_switches.empty() || english) << "switched off the window's thread";
        scheduler.run_background();
        EXPECT_EQ(system.plan_switches.back(), hal::kPowerSaverPlan);
        EXPECT_EQ(window.properties.written(main_window::usage_mode), 2);
        EXPECT_EQ(window.properties.written(main_window::plan_status),
                  english ? "Plan applied: Eco" : "Plan appliqué : Éco");
        EXPECT_EQ(label.get(), english ? "Eco" : "Éco");
    }
    EXPECT_EQ(journal(), (std::vector<std::string>{"utilisateur\tplan d'alimentation\tmode Éco\tok",
                                                   "utilisateur\tplan d'alimentation\tmode Eco\tok"}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PlanHandlersTest, PerformancePageFailureKeepsTheModeAndPrintsNothing) {
    const HandlerContext ctx = context();
    PlanHandlers handlers(ctx, label, quiet);
    window.properties.start_with(main_window::usage_mode, 0);
    system.plan_switch_failure = kRefused;
    handlers.apply_usage_mode(1);
    scheduler.run_background();
    EXPECT_FALSE(window.properties.written(main_window::usage_mode));
    EXPECT_EQ(window.properties.written(main_window::plan_status),
              "Plan non appliqué : accès refusé : powercfg a renvoyé exit code: 1");
    EXPECT_EQ(label.get(), "—");
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(journal(), std::vector<std::string>{"utilisateur\tplan d'alimentation\tmode Performant\t"
                                                  "échec : accès refusé : powercfg a renvoyé exit code: 1"});
}

TEST_F(PlanHandlersTest, MenuSwitchesAndReportsInTheTooltip) {
    const HandlerContext ctx = context(false, true);
    PlanHandlers handlers(ctx, label, quiet);
    handlers.apply_power_profile(2);
    scheduler.run_background();
    EXPECT_EQ(tray.properties.written(tray_icon::tray_text), "Velarin");
    EXPECT_EQ(label.get(), "Eco");
    EXPECT_FALSE(window.properties.written(main_window::usage_mode)) << "the menu leaves the window alone";

    system.plan_switch_failure = kRefused;
    handlers.apply_power_profile(1);
    scheduler.run_background();
    EXPECT_EQ(tray.properties.written(tray_icon::tray_text), "Velarin: power profile not applied");
    EXPECT_EQ(label.get(), "Eco");
    EXPECT_EQ(warnings,
              std::vector<std::string>{"profil de performance non appliqué : accès refusé : powercfg a renvoyé "
                                       "exit code: 1"});
    EXPECT_EQ(journal(),
              (std::vector<std::string>{
                  "utilisateur\tplan d'alimentation\tprofil économie d'énergie\tok",
                  "utilisateur\tplan d'alimentation\tprofil haute performance\téchec : accès refusé : powercfg a "
                  "renvoyé exit code: 1"}));
}

TEST_F(PlanHandlersTest, IndicesOutsideTheThreePlansAndGoneWindowsDoNothing) {
    const HandlerContext ctx = context();
    PlanHandlers handlers(ctx, label, quiet);
    for (const int index : {3, -1, 100}) {
        handlers.apply_usage_mode(index);
        handlers.apply_power_profile(index);
    }
    window.gone = true;
    tray.gone = true;
    handlers.apply_usage_mode(0);
    handlers.apply_power_profile(0);
    EXPECT_TRUE(scheduler.background.empty());
    EXPECT_TRUE(system.plan_switches.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(std::filesystem::exists(config / "journal.log"));
}

TEST_F(PlanHandlersTest, AUserChoiceForgetsThePlanThatQuietModeWouldPutBack) {
    const HandlerContext ctx = context();
    PlanHandlers handlers(ctx, label, quiet);
    quiet.set({.remembered_plan = std::string(hal::kHighPerformancePlan)});
    system.plan_switch_failure = kRefused;
    handlers.apply_usage_mode(0);
    scheduler.run_background();
    EXPECT_EQ(quiet.get().remembered_plan, std::string(hal::kHighPerformancePlan)) << "a failed choice does not stand";

    system.plan_switch_failure.reset();
    handlers.apply_power_profile(0);
    scheduler.run_background();
    EXPECT_EQ(quiet.get().remembered_plan, std::nullopt);
    EXPECT_TRUE(quiet.get().held_off);
}

}  // namespace
}  // namespace velarin::ui
