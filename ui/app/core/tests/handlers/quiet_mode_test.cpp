// Low-battery quiet mode: when it switches and restores, what it remembers and journals, and how
// a streak of failures is reported.
#include "velarin/ui/handlers/quiet_mode.hpp"

#include "handler_fixture.hpp"
#include "velarin/ui/handlers/power_plans.hpp"

namespace velarin::ui {
namespace {

using hal::AcLineStatus;
using hal::BatteryPresence;
using hal::PowerStatus;

const std::string kSaver(hal::kPowerSaverPlan);
const std::string kBalanced(hal::kBalancedPlan);
const std::string kHigh(hal::kHighPerformancePlan);

PowerStatus on_battery(std::optional<std::uint8_t> percent) {
    return {AcLineStatus::Offline, BatteryPresence::Present, percent};
}

class QuietModeTest : public test::HandlerTest {
protected:
    // One tick, with the switch or restore it asks for answered.
    void tick(QuietMode& quiet_mode) {
        quiet_mode.tick();
        scheduler.run_background();
    }
    void prefer_auto_quiet(bool on) {
        Preferences p;
        p.auto_quiet = on;
        preferences.set(p);
    }
    Cell<Preferences> preferences;
    Cell<QuietModeState> state;
    Cell<std::string> label{std::string("—")};
};

TEST_F(QuietModeTest, SwitchAndRestoreTable) {
    struct Case {
        const char* what;
        PowerStatus power;
        bool auto_quiet;
        std::optional<std::string> remembered;
        std::string active;
        std::vector<std::string> switches;
        std::optional<std::string> remembered_after;
        std::vector<std::string> journal;
        std::string label;
    };
    const std::string switched = "velarin\tplan d'alimentation\téconomie d'énergie (batterie faible)\tok";
    const Case cases[] = {
        {"29 % on battery", on_battery(29), true, {}, kHigh, {kSaver}, kHigh, {switched}, "Éco"},
        {"30 % is low: the Settings text says 30 % or less",
         on_battery(30),
         true,
         {},
         kBalanced,
         {kSaver},
         kBalanced,
         {switched},
         "Éco"},
        {"31 %", on_battery(31), true, {}, kBalanced, {}, {}, {}, "—"},
        {"option off", on_battery(5), false, {}, kBalanced, {}, {}, {}, "—"},
        {"line unknown at 10 %: restores",
         {AcLineStatus::Unknown, BatteryPresence::Present, 10},
         true,
         kHigh,
         kSaver,
         {kHigh},
         {},
         {"velarin\tplan d'alimentation\tplan précédent restauré (" + kHigh + ")\tok"},
         "Performant"},
        {"charge unknown: restores",
         on_battery(std::nullopt),
         true,
         kBalanced,
         kSaver,
         {kBalanced},
         {},
         {"velarin\tplan d'alimentation\tplan précédent restauré (" + kBalanced + ")\tok"},
         "Équilibré"},
        {"charger plugged in: restores",
         {AcLineStatus::Online, BatteryPresence::Present, 20},
         true,
         kHigh,
         kSaver,
         {kHigh},
         {},
         {"velarin\tplan d'alimentation\tplan précédent restauré (" + kHigh + ")\tok"},
         "Performant"},
        {"option switched off while a plan is remembered",
         on_battery(10),
         false,
         kBalanced,
         kSaver,
         {kBalanced},
         {},
         {"velarin\tplan d'alimentation\tplan précédent restauré (" + kBalanced + ")\tok"},
         "Équilibré"},
        {"still low with a plan remembered", on_battery(12), true, kHigh, kSaver, {}, kHigh, {}, "—"},
        {"power saver already active", on_battery(20), true, {}, kSaver, {kSaver}, kSaver, {switched}, "Éco"},
        {"a custom plan is named by its GUID",
         {AcLineStatus::Online},
         true,
         "0aa1b2c3-0000-1111-2222-333344445555",
         kSaver,
         {"0aa1b2c3-0000-1111-2222-333344445555"},
         {},
         {"velarin\tplan d'alimentation\tplan précédent restauré (0aa1b2c3-0000-1111-2222-333344445555)\tok"},
         "0aa1b2c3-0000-1111-2222-333344445555"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config / "journal.log");
        system.plan_switches.clear();
        system.active_plan = c.active;
        probe.power = c.power;
        prefer_auto_quiet(c.auto_quiet);
        state.set({.remembered_plan = c.remembered});
        label.set("—");
        const HandlerContext ctx = context();
        QuietMode quiet_mode(ctx, preferences, state, label);
        tick(quiet_mode);
        EXPECT_EQ(system.plan_switches, c.switches);
        EXPECT_EQ(state.get().remembered_plan, c.remembered_after);
        EXPECT_EQ(journal(), c.journal);
        EXPECT_EQ(label.get(), c.label);
    }
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(events.empty()) << "quiet mode writes no window";
}

TEST_F(QuietModeTest, ReadOnlyOrUnreadablePowerStatusDoNothing) {
    prefer_auto_quiet(true);
    probe.power = on_battery(5);
    const HandlerContext read_only = context(true);
    QuietMode refused(read_only, preferences, state, label);
    tick(refused);

    probe.power = std::unexpected(hal::HalError::unavailable("GetSystemPowerStatus a échoué"));
    state.set({.remembered_plan = kHigh});
    const HandlerContext writable = context();
    QuietMode unread(writable, preferences, state, label);
    tick(unread);

    EXPECT_TRUE(system.plan_switches.empty());
    EXPECT_EQ(state.get().remembered_plan, kHigh);
    EXPECT_FALSE(std::filesystem::exists(config / "journal.log"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(QuietModeTest, AStreakOfFailuresIsReportedOnceWithItsEventualSuccess) {
    const HandlerContext ctx = context();
    QuietMode quiet_mode(ctx, preferences, state, label);
    prefer_auto_quiet(true);
    probe.power = on_battery(15);

    // The active plan cannot be read: standard error once, no journal line.
    system.plan_read_failure = hal::HalError::unavailable("powercfg.exe introuvable");
    for (int round = 0; round < 3; ++round) tick(quiet_mode);
    system.plan_read_failure.reset();
    // The switch is refused: tried on every tick, reported once.
    system.plan_switch_failure = hal::HalError::access_denied("refus");
    for (int round = 0; round < 4; ++round) tick(quiet_mode);
    EXPECT_EQ(system.plan_switches.size(), 4u) << "retried on every tick";
    system.plan_switch_failure.reset();
    tick(quiet_mode);
    EXPECT_EQ(state.get().remembered_plan, kBalanced);

    // Mains again, and the restore is refused four times before it works.
    probe.power = PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 40};
    system.plan_switch_failure = hal::HalError::access_denied("refus");
    for (int round = 0; round < 4; ++round) tick(quiet_mode);
    EXPECT_EQ(state.get().remembered_plan, kBalanced) << "kept for the next try";
    system.plan_switch_failure.reset();
    tick(quiet_mode);
    EXPECT_EQ(state.get().remembered_plan, std::nullopt);

    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "plan actif illisible : ressource non disponible : powercfg.exe introuvable",
                            "mode silencieux non appliqué : accès refusé : refus",
                            "plan précédent non restauré : accès refusé : refus",
                        }));
    EXPECT_EQ(journal(),
              (std::vector<std::string>{
                  "velarin\tplan d'alimentation\téconomie d'énergie (batterie faible)\téchec : accès refusé : refus",
                  "velarin\tplan d'alimentation\téconomie d'énergie (batterie faible)\tok",
                  "velarin\tplan d'alimentation\trestauration du plan " + kBalanced + "\téchec : accès refusé : refus",
                  "velarin\tplan d'alimentation\tplan précédent restauré (" + kBalanced + ")\tok",
              }));
}

TEST_F(QuietModeTest, ANewLowBatterySpellReportsAFailureAgain) {
    const HandlerContext ctx = context();
    QuietMode quiet_mode(ctx, preferences, state, label);
    prefer_auto_quiet(true);
    system.plan_switch_failure = hal::HalError::access_denied("refus");
    probe.power = on_battery(20);
    tick(quiet_mode);
    probe.power = PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 21};
    tick(quiet_mode);
    probe.power = on_battery(20);
    tick(quiet_mode);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(journal().size(), 2u);
}

TEST_F(QuietModeTest, APlanTheUserChoseStandsUntilTheLowBatterySpellEnds) {
    const HandlerContext ctx = context();
    QuietMode quiet_mode(ctx, preferences, state, label);
    PlanHandlers plans(ctx, label, state);
    prefer_auto_quiet(true);
    probe.power = on_battery(18);
    tick(quiet_mode);
    ASSERT_EQ(state.get().remembered_plan, kBalanced);

    plans.apply_usage_mode(1);  // the user wants Performance, on battery
    scheduler.run_background();
    tick(quiet_mode);
    probe.power = PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 25};
    tick(quiet_mode);  // nothing to restore: the user's plan is not undone on mains either
    EXPECT_EQ(system.active_plan, kHigh);
    EXPECT_EQ(system.plan_switches, (std::vector<std::string>{kSaver, kHigh}));

    probe.power = on_battery(17);  // a new spell switches again
    tick(quiet_mode);
    EXPECT_EQ(system.active_plan, kSaver);
    EXPECT_EQ(state.get().remembered_plan, kHigh);
}

// The end's putting the replaced plan back, journaled whatever came of it: a refusal, no answer
// within its limit, success.
TEST_F(QuietModeTest, TheEndsPutBackIsJournaledWhateverCameOfIt) {
    const HandlerContext ctx = context();
    journal_put_back(
        ctx.journal(), ctx.warn, kHigh,
        hal::HalResult<void>(std::unexpected(hal::HalError::unavailable("délai de 15 s dépassé : processus arrêté"))));
    journal_put_back(ctx.journal(), ctx.warn, kHigh, std::nullopt);
    journal_put_back(ctx.journal(), ctx.warn, kHigh, hal::HalResult<void>());
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"plan précédent non restauré : ressource non disponible : délai de 15 s "
                                        "dépassé : processus arrêté",
                                        "plan précédent non restauré : pas de réponse à temps"}));
    EXPECT_EQ(journal(),
              (std::vector<std::string>{
                  "velarin\tplan d'alimentation\trestauration du plan " + kHigh +
                      "\téchec : ressource non disponible : délai de 15 s dépassé : processus arrêté",
                  "velarin\tplan d'alimentation\trestauration du plan " + kHigh + "\téchec : pas de réponse à temps",
                  "velarin\tplan d'alimentation\tplan précédent restauré (" + kHigh + ")\tok",
              }));
}

// The plan the saver switch replaced is kept for the end by the switch's own work, before its
// answer reaches the window's thread: an end that comes meanwhile puts it back.
TEST_F(QuietModeTest, TheReplacedPlanIsKeptForTheEndAsSoonAsTheSwitchIsMade) {
    const HandlerContext ctx = context();
    QuietMode quiet_mode(ctx, preferences, state, label);
    prefer_auto_quiet(true);
    probe.power = on_battery(20);
    quiet_mode.tick();
    ASSERT_EQ(scheduler.background.size(), 1u);
    auto body = std::move(scheduler.background.front());
    scheduler.background.pop_front();
    body();  // the switch's thread; its answer not yet on the window's thread
    EXPECT_EQ(plan_to_put_back.with([](std::optional<std::string>& kept) { return kept; }),
              std::optional<std::optional<std::string>>(std::string(hal::kBalancedPlan)));
    EXPECT_EQ(state.get().remembered_plan, std::nullopt);
    scheduler.run_background();
    EXPECT_EQ(state.get().remembered_plan, std::string(hal::kBalancedPlan));
}

}  // namespace
}  // namespace velarin::ui
