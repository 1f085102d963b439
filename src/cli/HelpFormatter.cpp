/*
 * Lays out CLI11's help in two columns, padding by the terminal columns a name takes rather than
 * by its bytes. make_option and make_subcommand each build a left column and pass it, with a
 * description, to Row. make_option_opts decides what follows an option's names. make_option_desc
 * appends the options it excludes, in the formatter's language. column_width_ and get_label come
 * from CLI::Formatter, so labels set on the formatter show up here.
 */
#include "HelpFormatter.h"

#include "ui/TerminalColumns.h"

namespace varnow::cli {

std::string HelpFormatter::Row(const std::string& left, const std::string& description) const {
    const std::string name = "  " + left;
    const std::size_t columns = TerminalColumns(name);
    std::string row = name;
    if (!description.empty()) {
        // With a width of 30, a name 10 columns wide gets 20 spaces of padding. A name 30 or more
        // columns wide puts the description on the next line, indented by the full 30.
        row += columns >= column_width_ ? "\n" + std::string(column_width_, ' ')
                                        : std::string(column_width_ - columns, ' ');
        for (const char c : description) {
            row += c;
            // Every line after a newline in the description is indented to the description column
            // too, so multi-line descriptions stay aligned.
            if (c == '\n') {
                row += std::string(column_width_, ' ');
            }
        }
    }
    return row + "\n";
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool positional) const {
    return Row(make_option_name(option, positional) + make_option_opts(option),
               make_option_desc(option));
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (!option->get_option_text().empty()) {
        return " " + option->get_option_text();
    }
    // Flags (type size zero) and options with no type name show nothing after their names.
    if (option->get_type_size() == 0 || option->get_type_name().empty()) {
        return {};
    }
    // A value from a set ("TEXT:{en,ko}") shows the set alone.
    const std::string type = option->get_type_name();
    const std::size_t set = type.find(":{");
    // For "TEXT:{en,ko}" find returns 4, so substr(5) gives "{en,ko}". Types without a set go
    // through get_label, which can translate them.
    std::string opts = " " + (set != std::string::npos ? type.substr(set + 1) : get_label(type));
    if (option->get_required()) {
        opts += " " + get_label("REQUIRED");
    }
    return opts;
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    std::string description = option->get_description();
    if (option->get_excludes().empty()) {
        return description;
    }
    std::string others;
    for (const CLI::Option* other : option->get_excludes()) {
        others += (others.empty() ? "" : ", ") + other->get_name();
    }
    return description + (m_language == Language::Korean ? " (함께 쓸 수 없음: " + others + ")"
                                                         : " (not with " + others + ")");
}

std::string HelpFormatter::make_subcommand(const CLI::App* sub) const {
    return Row(sub->get_display_name(true), sub->get_description());
}

}  // namespace varnow::cli
