#include "cli_main.hpp"

#include "reports.hpp"
#include "texts.hpp"

#include "velarin/hal/firmware_source.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include "fill.hpp"
#include <fstream>
#include <string_view>
#include <system_error>

namespace velarin::cli {
namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_CODE = 1;
constexpr int EXIT_USAGE = 2;

int usage_error(std::ostream& err, std::string_view message) {
    err << "erreur : " << message << "\n\n" << USAGE_TEXT << '\n';
    return EXIT_USAGE;
}

int unknown_word(std::ostream& err, std::string_view message) {
    err << message << "\n\n" << USAGE_TEXT << '\n';
    return EXIT_USAGE;
}

int failure(std::ostream& err, std::string_view message) {
    err << "erreur : " << message << '\n';
    return EXIT_FAILURE_CODE;
}

// Writes the report to standard output, or to the --out file and nothing to standard output.
int output_report(const OrderedJson& report, const CliOptions& options, const CliEnvironment& env) {
    auto text = render_report(report);
    if (!text) return failure(*env.err, text.error());
    text->push_back('\n');
    if (!options.out) {
        *env.out << *text;
        return EXIT_OK;
    }
    errno = 0;
    std::ofstream file(path_from_utf8(*options.out), std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(text->data(), static_cast<std::streamsize>(text->size()));
        file.close();
    }
    if (!file) {
        const int error = errno != 0 ? errno : EIO;
        return failure(*env.err, fill("écriture de {} : {}", *options.out, std::generic_category().message(error)));
    }
    return EXIT_OK;
}

int run_detect(const CliOptions& options, const CliEnvironment& env) {
    auto profiles = load_profiles_for_cli(options.profiles_dir);
    if (!profiles) return failure(*env.err, profiles.error());
    auto identity = env.read_identity();
    if (!identity) return failure(*env.err, hal::display_hal_error(identity.error()));
    const hal::Resolution resolution = hal::resolve_profile(*identity, *profiles);
    return output_report(write_detect_report(build_detect_report(*identity, resolution, profiles->size())), options,
                         env);
}

int run_profiles(const CliOptions& options, const CliEnvironment& env) {
    auto profiles = load_profiles_for_cli(options.profiles_dir);
    if (!profiles) return failure(*env.err, profiles.error());
    return output_report(write_profiles_report(build_profile_summaries(*profiles)), options, env);
}

int run_service_command(std::span<const std::string> args, const CliEnvironment& env) {
    if (args.size() < 2) return usage_error(*env.err, "sous-action manquante pour service : install ou uninstall");
    CliOptions options;
    options.service_action = args[1];
    ServiceResult result;
    if (*options.service_action == "install")
        result = env.install_service(*env.out);
    else if (*options.service_action == "uninstall")
        result = env.uninstall_service(*env.out);
    else
        return unknown_word(*env.err, "commande service inconnue (install ou uninstall)");
    return result ? EXIT_OK : failure(*env.err, result.error());
}

}  // namespace

CliEnvironment platform_environment(std::ostream& out, std::ostream& err) {
    CliEnvironment env;
    env.out = &out;
    env.err = &err;
    env.read_identity = [] { return hal::read_identity(hal::PlatformFirmwareSource()); };
    env.install_service = install_service;
    env.uninstall_service = uninstall_service;
    env.run_service = run_service_dispatcher;
    return env;
}

int cli_main(std::span<const std::string> args, const CliEnvironment& env) {
    if (args.empty()) {
        *env.out << USAGE_TEXT << '\n';
        return EXIT_USAGE;
    }
    const std::string& first = args[0];
    if (first == "--service") return env.run_service(*env.err);
    if (first == "-h" || first == "--help") {
        *env.out << USAGE_TEXT << '\n';
        return EXIT_OK;
    }
    if (first == "service") return run_service_command(args, env);

    // A command followed by name-value pairs; the options are read before the command is checked.
    CliOptions options;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) return usage_error(*env.err, fill("valeur manquante pour {}", name));
        if (name == "--out")
            options.out = args[i + 1];
        else if (name == "--profiles")
            options.profiles_dir = args[i + 1];
        else
            return usage_error(*env.err, fill("option inconnue : {}", name));
    }
    if (first == "detect") return run_detect(options, env);
    if (first == "profiles") return run_profiles(options, env);
    return unknown_word(*env.err, fill("commande inconnue : {}", first));
}

}  // namespace velarin::cli
