#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "ui/StringTable.h"

namespace varnow::cli {

// CLI11's help, with its two columns lined up by the columns a text takes on a terminal (a
// Korean word is wider than its letters, narrower than its bytes), and an option's left
// column holding only its names and its value: what it cannot be given with is said after
// its description, in the help's language.
class HelpFormatter : public CLI::Formatter {
public:
    explicit HelpFormatter(Language language) : m_language(language) {}

    std::string make_option(const CLI::Option* option, bool positional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
    std::string make_subcommand(const CLI::App* sub) const override;

private:
    // One row: the left column padded to the description's column, or the description on a
    // line of its own when the left column reaches it.
    std::string Row(const std::string& left, const std::string& description) const;

    Language m_language;
};

}  // namespace varnow::cli
