// Reading one profile text into its record; the rules on values live in profile_rules.cpp.
#include <array>

#include "velarin/hal/profile.hpp"

namespace velarin::hal {
namespace {

constexpr std::array<std::string_view, 2> kScopeNames = {"model", "family"};
constexpr std::array<std::string_view, 3> kConfidenceNames = {"validated", "documented", "assumed"};
constexpr std::array<std::string_view, 5> kMethodNames = {"msr", "ec", "wmi", "acpi", "platform_profile"};
constexpr std::array<std::string_view, 5> kVariantNames = {"Access::Msr", "Access::Ec", "Access::Wmi", "Access::Acpi",
                                                           "Access::PlatformProfile"};

TomlResult<ProfileScope> read_scope(const TomlNode& node) {
    auto index = read_toml_enum(node, "ProfileScope", kScopeNames);
    if (!index) return std::unexpected(std::move(index.error()));
    return static_cast<ProfileScope>(*index);
}

TomlResult<Confidence> read_confidence(const TomlNode& node) {
    auto index = read_toml_enum(node, "Confidence", kConfidenceNames);
    if (!index) return std::unexpected(std::move(index.error()));
    return static_cast<Confidence>(*index);
}

TomlResult<Bounds> read_bounds(const TomlNode& node) {
    Bounds bounds;
    const TomlField fields[] = {
        {"min", true, [&](const TomlNode& v) { return toml_store(bounds.min, read_toml_i64(v)); }},
        {"max", true, [&](const TomlNode& v) { return toml_store(bounds.max, read_toml_i64(v)); }},
    };
    if (auto read = read_toml_record(node, "Bounds", fields); !read) return std::unexpected(std::move(read.error()));
    return bounds;
}

TomlResult<Matches> read_matches(const TomlNode& node) {
    Matches matches;
    const TomlField fields[] = {
        {"mtm", false, [&](const TomlNode& v) { return toml_store(matches.mtm, read_toml_string_list(v)); }},
        {"version_contains", false,
         [&](const TomlNode& v) { return toml_store(matches.version_contains, read_toml_string_list(v)); }},
    };
    if (auto read = read_toml_record(node, "Matches", fields); !read) return std::unexpected(std::move(read.error()));
    return matches;
}

TomlResult<Capability> read_capability(const TomlNode& node) {
    Capability capability;
    const TomlField fields[] = {
        {"id", true, [&](const TomlNode& v) { return toml_store(capability.id, read_toml_string(v)); }},
        {"label", true, [&](const TomlNode& v) { return toml_store(capability.label, read_toml_string(v)); }},
        {"access", true, [&](const TomlNode& v) { return toml_store(capability.access, read_access(v)); }},
        {"confidence", true, [&](const TomlNode& v) { return toml_store(capability.confidence, read_confidence(v)); }},
        {"sources", true, [&](const TomlNode& v) { return toml_store(capability.sources, read_toml_string_list(v)); }},
        {"validated_on", false,
         [&](const TomlNode& v) { return toml_store(capability.validated_on, read_toml_string(v)); }},
        {"bounds", false, [&](const TomlNode& v) { return toml_store(capability.bounds, read_bounds(v)); }},
        {"notes", false, [&](const TomlNode& v) { return toml_store(capability.notes, read_toml_string(v)); }},
    };
    if (auto read = read_toml_record(node, "Capability", fields); !read)
        return std::unexpected(std::move(read.error()));
    return capability;
}

TomlResult<std::size_t> read_method(const TomlNode& node) {
    if (node.kind() != TomlKind::String) return std::unexpected(node.invalid_type("variant identifier"));
    for (std::size_t i = 0; i < kMethodNames.size(); ++i)
        if (kMethodNames[i] == node.string()) return i;
    return std::unexpected(
        node.error("unknown variant `" + std::string(node.string()) + "`, expected " + toml_one_of(kMethodNames)));
}

// The fields of the variant `method` chose, storing into `access`.
std::vector<TomlField> variant_fields(std::size_t method, Access& access) {
    switch (method) {
        case 0: {
            auto& msr = access.value.emplace<Access::Msr>();
            return {{"address", true, [&msr](const TomlNode& v) { return toml_store(msr.address, read_toml_u32(v)); }}};
        }
        case 1: {
            auto& ec = access.value.emplace<Access::Ec>();
            return {{"offset", true, [&ec](const TomlNode& v) { return toml_store(ec.offset, read_toml_u8(v)); }}};
        }
        case 2: {
            auto& wmi = access.value.emplace<Access::Wmi>();
            return {
                {"class", true, [&wmi](const TomlNode& v) { return toml_store(wmi.class_name, read_toml_string(v)); }},
                {"property", true,
                 [&wmi](const TomlNode& v) { return toml_store(wmi.property, read_toml_string(v)); }}};
        }
        case 3: {
            auto& acpi = access.value.emplace<Access::Acpi>();
            return {{"path", true, [&acpi](const TomlNode& v) { return toml_store(acpi.path, read_toml_string(v)); }}};
        }
        default:
            access.value.emplace<Access::PlatformProfile>();
            return {};
    }
}

TomlResult<Access> read_access_table(const TomlNode& node) {
    std::optional<TomlNode> method_node;
    for (const TomlEntry& entry : node.entries())
        if (entry.key == "method") method_node = entry.value;
    if (!method_node) return std::unexpected(node.error("missing field `method`"));
    auto method = read_method(*method_node);
    if (!method) return std::unexpected(std::move(method.error()));

    Access access;
    const std::vector<TomlField> fields = variant_fields(*method, access);
    // A platform-profile descriptor carries no field and ignores whatever else its table holds.
    if (fields.empty()) return access;
    const std::string name = "variant " + std::string(kVariantNames[*method]);
    if (auto read = read_toml_record(node, name, fields, false, "method"); !read)
        return std::unexpected(std::move(read.error()));
    return access;
}

// ["msr", 412]: the method, then the variant's field values in order, no more and no fewer.
TomlResult<Access> read_access_array(const TomlNode& node) {
    if (node.size() == 0) return std::unexpected(node.error("missing field `method`"));
    auto method = read_method(node.element(0));
    if (!method) return std::unexpected(std::move(method.error()));

    Access access;
    const std::vector<TomlField> fields = variant_fields(*method, access);
    const std::size_t values = node.size() - 1;
    for (std::size_t i = 0; i < fields.size() && i < values; ++i)
        if (auto read = fields[i].read(node.element(i + 1)); !read) return std::unexpected(std::move(read.error()));
    if (values != fields.size()) {
        const std::string expected = fields.empty() ? "unit variant " + std::string(kVariantNames[*method])
                                                    : "struct variant " + std::string(kVariantNames[*method]) +
                                                          " with " + toml_elements(fields.size());
        return std::unexpected(node.error("invalid length " + std::to_string(values) + ", expected " + expected));
    }
    return access;
}

}  // namespace

std::string_view scope_name(ProfileScope scope) { return kScopeNames[static_cast<std::size_t>(scope)]; }
std::string_view confidence_name(Confidence confidence) {
    return kConfidenceNames[static_cast<std::size_t>(confidence)];
}
std::string_view access_method_name(const Access& access) { return kMethodNames[access.value.index()]; }

TomlResult<Access> read_access(const TomlNode& node) {
    if (node.kind() == TomlKind::Table) return read_access_table(node);
    if (node.kind() == TomlKind::Array) return read_access_array(node);
    return std::unexpected(node.invalid_type("internally tagged enum Access"));
}

TomlResult<MachineProfile> read_profile_document(std::string_view text) {
    return read_toml<MachineProfile>(text, [](const TomlNode& root) -> TomlResult<MachineProfile> {
        MachineProfile profile;
        const TomlField fields[] = {
            {"schema_version", true,
             [&](const TomlNode& v) { return toml_store(profile.schema_version, read_toml_u32(v)); }},
            {"id", true, [&](const TomlNode& v) { return toml_store(profile.id, read_toml_string(v)); }},
            {"display_name", true,
             [&](const TomlNode& v) { return toml_store(profile.display_name, read_toml_string(v)); }},
            {"scope", true, [&](const TomlNode& v) { return toml_store(profile.scope, read_scope(v)); }},
            {"matches", true, [&](const TomlNode& v) { return toml_store(profile.matches, read_matches(v)); }},
            {"capabilities", false,
             [&](const TomlNode& v) {
                 return toml_store(profile.capabilities, read_toml_list<Capability>(v, read_capability));
             }},
        };
        if (auto read = read_toml_record(root, "MachineProfile", fields, false); !read)
            return std::unexpected(std::move(read.error()));
        return profile;
    });
}

}  // namespace velarin::hal
