// PawnIO client: error texts and kinds, the request layout and the module search.
#include "pawnio.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.hpp"

using namespace velarin::hal;

TEST(PawnIo, DisplayTexts) {
    struct Case {
        PawnIoError error;
        std::string text;
    };
    const Case cases[] = {
        {pawnio::DriverMissing{2},
         "PawnIO absent ou arrêté (erreur 2) : installez PawnIO (https://pawnio.eu/) puis démarrez son service"},
        {pawnio::AdminRequired{5}, "PawnIO exige des droits administrateur (erreur 5)"},
        {pawnio::ModuleNotFound{"C:\\x\\m.bin", "IntelMSR.bin", "VELARIN_PAWNIO_MODULE"},
         "module IntelMSR.bin introuvable (C:\\x\\m.bin) : placez IntelMSR.bin à côté de l'exécutable ou définissez "
         "VELARIN_PAWNIO_MODULE — les modules signés sont sur https://github.com/namazso/PawnIO.Modules/releases"},
        {pawnio::ModuleUnreadable{"C:\\m.bin", "Accès refusé."}, "module MSR illisible (C:\\m.bin) : Accès refusé."},
        {pawnio::ModuleLoadRefused{87}, "chargement du module MSR refusé (erreur 87)"},
        {pawnio::FunctionRefused{"ioctl_read_msr", 31}, "fonction ioctl_read_msr refusée par PawnIO (erreur 31)"},
        {pawnio::InvalidFunctionName{"lecture_é"}, "nom de fonction PawnIO invalide : lecture_é"},
        {pawnio::AffinityRefused{64}, "impossible de cibler le cœur 64 : affinité de thread refusée"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display_pawnio_error(c.error), c.text);
        const auto expected_kind =
            std::holds_alternative<pawnio::AdminRequired>(c.error) ? HalError::AccessDenied : HalError::Unavailable;
        EXPECT_EQ(pawnio_error_to_hal(c.error), (HalError{expected_kind, c.text}));
    }
    EXPECT_EQ(display_hal_error(pawnio_error_to_hal(pawnio::AdminRequired{5})),
              "accès refusé : PawnIO exige des droits administrateur (erreur 5)");
}

TEST(PawnIo, ExecuteRequestLayout) {
    const auto request = pawnio_execute_request("ioctl_read_msr", 0x1A2).value();
    std::array<std::byte, 40> expected{};
    const std::string name = "ioctl_read_msr";
    for (std::size_t i = 0; i < name.size(); ++i) expected[i] = static_cast<std::byte>(name[i]);
    expected[32] = std::byte{0xA2};
    expected[33] = std::byte{0x01};
    EXPECT_EQ(request, expected);

    EXPECT_EQ(pawnio_execute_request("ioctl_read_\xC3\xA9", 0).error(),
              PawnIoError(pawnio::InvalidFunctionName{"ioctl_read_\xC3\xA9"}));
    EXPECT_TRUE(pawnio_execute_request(std::string(31, 'a'), 0).has_value());
    // No room left for the terminating zero.
    EXPECT_FALSE(pawnio_execute_request(std::string(32, 'a'), 0).has_value());
}

TEST(PawnIo, ModuleSearch) {
    const auto folder = velarin::hal::testing::make_temp_folder("velarin-pawnio-search");
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "IntelMSR.bin") << "module";
    std::ofstream(folder / "other.bin") << "module";
    const std::string var = "VELARIN_PAWNIO_MODULE";
    const auto not_found = [&](const std::string& searched) {
        return PawnIoError(pawnio::ModuleNotFound{searched, "IntelMSR.bin", var});
    };
    const std::string other = (folder / "other.bin").string();
    const std::string missing = (folder / "missing.bin").string();
    const std::string sub = (folder / "sub").string();

    EXPECT_EQ(locate_pawnio_module("IntelMSR.bin", var, std::nullopt, folder).value(), folder / "IntelMSR.bin");
    EXPECT_EQ(locate_pawnio_module("IntelMSR.bin", var, std::string(), folder).value(), folder / "IntelMSR.bin");
    EXPECT_EQ(locate_pawnio_module("IntelMSR.bin", var, other, folder).value(), folder / "other.bin");
    // A variable naming a missing file or a folder is not rescued by the executable's folder.
    EXPECT_EQ(locate_pawnio_module("IntelMSR.bin", var, missing, folder).error(), not_found(missing));
    EXPECT_EQ(locate_pawnio_module("IntelMSR.bin", var, sub, folder).error(), not_found(sub));
    EXPECT_EQ(locate_pawnio_module("IntelMSR.bin", var, std::nullopt, folder / "sub").error(),
              not_found("IntelMSR.bin"));
    EXPECT_EQ(locate_pawnio_module("IntelMSR.bin", var, std::nullopt, std::nullopt).error(), not_found("IntelMSR.bin"));
    std::filesystem::remove_all(folder);
}

TEST(PawnIo, NoDriverMeansDriverMissing) {
    // Neither this machine nor Wine has the driver; the device check comes before the module search.
    const auto result = pawnio_call(kIntelModule, kIntelModuleVariable, "ioctl_read_msr", 0x1A2, true, 0);
    ASSERT_FALSE(result.has_value());
    ASSERT_TRUE(std::holds_alternative<pawnio::DriverMissing>(result.error()));
    EXPECT_EQ(pawnio_error_to_hal(result.error()).kind, HalError::Unavailable);
}
