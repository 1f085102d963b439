/*
 * Writes everything a command tells the user in one of three forms. With json set, it writes one
 * compact JSON object per line on the output stream. On a terminal it redraws a single progress
 * line; otherwise it writes plain lines on the error stream. Progress keeps state between calls
 * (last text, percent and tenth, a running transfer and its start time), so updates print only on
 * change and the rate is measured from the transfer's start. EndProgress clears the terminal line
 * and resets that state. Message, Result, Document, Error and Note call it before writing text for
 * people, so that text never lands on a progress line.
 */
#include "CliOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "common/PrintableText.h"

namespace varnow::cli {
namespace {

std::string WithoutCarriageReturns(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c != '\r') {
            result.push_back(c);
        }
    }
    return result;
}

// Characters as a terminal counts them: UTF-8 continuation bytes take no column. (Korean
// syllables take two columns on most terminals; counting them as one keeps the line short
// enough for the ASCII parts and is close for the text.)
std::size_t Columns(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // Continuation bytes (10xxxxxx) count zero, a lead byte of 0xE0 or above counts two, and
        // any other byte one: "a" is 1 column, a three-byte character 2.
        count += (c & 0xC0) != 0x80 ? ((c >= 0xE0) ? 2 : 1) : 0;
    }
    return count;
}

// The longest start of `text` that fits `columns`, whole characters only.
std::string Fit(const std::string& text, std::size_t columns) {
    std::string result;
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length (below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, else four) and the same width rule as Columns, so the two agree on what fits.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t width = lead >= 0xE0 ? 2 : 1;
        // Stops at the first character that would overflow, so no UTF-8 sequence is cut in half.
        if (used + width > columns) {
            break;
        }
        result += text.substr(i, length);
        used += width;
        i += length;
    }
    return result;
}

std::string Format(const char* pattern, double a, double b = 0) {
    char text[64];
    // Output longer than the 64-byte buffer is cut short by snprintf.
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string line;
    for (const std::string& part : parts) {
        // Empty parts are skipped, so pieces cleared from a progress line leave no doubled gaps.
        if (part.empty()) {
            continue;
        }
        line += (line.empty() ? "" : "  ") + part;
    }
    return line;
}

QJsonObject ToJson(const CliOutput::Fields& fields) {
    QJsonObject object;
    for (const auto& [name, value] : fields) {
        object.insert(QString::fromStdString(name), value);
    }
    return object;
}

}  // namespace

std::string ForPeople(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool() ? "yes" : "no";
        case QJsonValue::Double: {
            const double number = value.toDouble();
            // Whole numbers print without decimals (3.0 as "3"), others with three (2.5 as
            // "2.500").
            return number == static_cast<double>(static_cast<long long>(number))
                       ? std::to_string(static_cast<long long>(number))
                       : Format("%.3f", number);
        }
        case QJsonValue::Array: {
            std::string joined;
            for (const QJsonValue& item : value.toArray()) {
                joined += (joined.empty() ? "" : ", ") + ForPeople(item);
            }
            return joined;
        }
        case QJsonValue::String:
            return value.toString().toStdString();
        // Null, object and undefined values print as nothing.
        default:
            return {};
    }
}

namespace {

// A field's name as people read it: "image_hash" as "image hash". A setting's key (with its
// dot) stays as it is, so that what settings show prints can be given to settings set.
std::string Label(std::string name) {
    if (name.find('.') != std::string::npos) {
        return name;
    }
    for (char& c : name) {
        c = c == '_' ? ' ' : c;
    }
    return name;
}

}  // namespace

std::string RenderProgressLine(const ProgressLine& line, int columns, double seconds, int frame) {
    // The line is kept one column short of the width, but at least one column long: 80 columns
    // allow 79.
    const std::size_t limit = static_cast<std::size_t>(std::max(columns, 2) - 1);
    if (line.total <= 0) {
        static constexpr const char* kFrames[] = {"|", "/", "-", "\\"};
        // With no total, the frame number modulo four picks the spinner character placed before
        // the text.
        return Fit(std::string(kFrames[frame % 4]) + " " + line.text, limit);
    }
    // Current is capped at total, so the fraction never passes 1.
    const long long current = std::min(line.current, line.total);
    const double fraction = static_cast<double>(current) / static_cast<double>(line.total);
    // The bytes shown are the payload's, when it is set, scaled by the fraction: 50 of 100 with a
    // payload of 4096 shows 2.0/4.0 KiB.
    const double all = static_cast<double>(line.payload > 0 ? line.payload : line.total);
    const double done = fraction * all;
    // Below 0.05 s the rate is unknown, so the speed and time left stay empty at a transfer's
    // start.
    const double rate = seconds > 0.05 ? done / seconds : 0;
    const std::string percent = Format("%3.0f%%", 100.0 * fraction);
    std::string bytes = Format("%.1f/%.1f KiB", done / 1024, all / 1024);
    std::string speed = rate > 0 ? Format("%.1f KiB/s", rate / 1024) : "";
    std::string left;
    if (rate > 0) {
        // Time left is rounded to whole seconds: 125.4 s shows as "2:05 left".
        const long long remaining = static_cast<long long>((all - done) / rate + 0.5);
        char text[32];
        std::snprintf(text, sizeof text, "%lld:%02lld left", remaining / 60, remaining % 60);
        left = text;
    }
    auto bar = [&](int width) {
        if (width == 0) {
            return std::string();
        }
        // Filled cells scale with current over total in integer arithmetic: 30 cells at 50 of 100
        // give 15.
        const int filled = static_cast<int>(static_cast<long long>(width) * current / line.total);
        return "[" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
    };
    // Narrowed and dropped in this order until the line fits; then the text is shortened.
    int barWidth = 30;
    std::string composed;
    // Each failed fit takes the next step: 30 cells, then 20, then 10, drop the time left, drop
    // the speed, drop the bar, drop the bytes. After that the line is cut by Fit.
    for (int attempt = 0;; ++attempt) {
        composed = Join({bar(barWidth), percent, bytes, speed, left, line.text});
        if (Columns(composed) <= limit) {
            return composed;
        }
        switch (attempt) {
            case 0:
                barWidth = 20;
                break;
            case 1:
                barWidth = 10;
                break;
            case 2:
                left.clear();
                break;
            case 3:
                speed.clear();
                break;
            case 4:
                barWidth = 0;
                break;
            case 5:
                bytes.clear();
                break;
            default:
                return Fit(composed, limit);
        }
    }
}

CliOutput::CliOutput(std::ostream& out, std::ostream& err, bool json, bool terminal,
                     std::function<int()> columns)
    : m_out(out), m_err(err), m_json(json), m_terminal(terminal), m_columns(std::move(columns)) {}

void CliOutput::WriteJson(const QJsonValue& object) {
    // Non-object values become an empty object through toObject, and endl flushes each event as
    // its own line.
    m_out << QJsonDocument(object.toObject()).toJson(QJsonDocument::Compact).toStdString()
          << std::endl;
}

void CliOutput::Message(const varnow::Message& message) {
    if (m_json) {
        WriteJson(
            QJsonObject{{"event", "message"},
                        {"style", StyleName(message.style)},
                        {"id", message.stringId},
                        {"text", QString::fromStdString(WithoutCarriageReturns(message.text))}});
        return;
    }
    EndProgress();
    // The one "error:" line of a failure is its last; what the board or a step said on the
    // way is told as a warning.
    const MessageStyle shown =
        message.style == MessageStyle::Error ? MessageStyle::Warning : message.style;
    m_err << StyleName(shown) << ": " << PrintableText(WithoutCarriageReturns(message.text), true)
          << std::endl;
}

void CliOutput::Progress(const ProgressLine& line) {
    const auto now = std::chrono::steady_clock::now();
    // The transfer clock restarts on a spinner line, on a first update (current 0) or on the first
    // line after none. Later updates keep it, so the rate covers the whole transfer.
    if (line.total <= 0 || line.current == 0 || !m_transferRunning) {
        m_transferRunning = line.total > 0;
        m_transferStart = now;
    }
    // Percent is -1 for lines without a total, which keeps them apart from transfers when changes
    // are compared.
    const long long percent =
        line.total > 0 ? 100 * std::min(line.current, line.total) / line.total : -1;
    const bool newText = line.text != m_lastText;
    if (m_json) {
        // JSON progress is written only on a new text or a new whole percent, so the timer's
        // repaints of the same spinner line emit nothing.
        if (newText || percent != m_lastPercent) {
            QJsonObject event{{"event", "progress"},
                              {"step", QString::fromStdString(line.step)},
                              {"text", QString::fromStdString(line.text)}};
            if (line.total > 0) {
                const long long all = line.payload > 0 ? line.payload : line.total;
                event.insert("percent", static_cast<double>(percent));
                // done_bytes scales current to the payload's size with integer division.
                event.insert("done_bytes", static_cast<double>(line.current * all / line.total));
                event.insert("total_bytes", static_cast<double>(all));
            }
            WriteJson(event);
        }
    } else if (m_terminal) {
        const double seconds = std::chrono::duration<double>(now - m_transferStart).count();
        ProgressLine shownLine = line;
        shownLine.text = PrintableText(line.text);
        // "\r" returns to the line's start and "\033[K" clears it. Each call advances the spinner
        // frame.
        m_err << "\r\033[K" << RenderProgressLine(shownLine, m_columns(), seconds, ++m_frame)
              << std::flush;
        m_progressShown = true;
    } else if (newText || (percent >= 0 && percent / 10 != m_lastTenth)) {
        // Plain lines: each text once, and every tenth of a transfer.
        m_err << "progress: " << PrintableText(line.text);
        if (line.total > 0) {
            const long long all = line.payload > 0 ? line.payload : line.total;
            m_err << "  " << percent << "%  "
                  << Format("%.1f/%.1f KiB",
                            static_cast<double>(line.current * all / line.total) / 1024,
                            static_cast<double>(all) / 1024);
        }
        m_err << std::endl;
    }
    // Remembered in every form, so the next call compares against this line.
    m_lastText = line.text;
    m_lastPercent = percent;
    m_lastTenth = percent >= 0 ? percent / 10 : -1;
}

void CliOutput::EndProgress() {
    // Only a terminal line needs clearing. The reset state makes the next progress line count as
    // new text with a fresh clock.
    if (m_progressShown) {
        m_err << "\r\033[K" << std::flush;
        m_progressShown = false;
    }
    m_lastText.clear();
    m_lastPercent = -1;
    m_lastTenth = -1;
    m_transferRunning = false;
}

void CliOutput::Result(int status, const std::string& outcome, const Fields& fields) {
    EndProgress();
    if (m_json) {
        QJsonObject result = ToJson(fields);
        result.insert("event", "result");
        result.insert("status", status);
        result.insert("outcome", QString::fromStdString(outcome));
        WriteJson(result);
        return;
    }
    for (const auto& [name, value] : fields) {
        m_out << Label(name) << ": " << PrintableText(ForPeople(value)) << "\n";
    }
    // The outcome line is printed only for a non-zero status.
    if (status != 0) {
        m_out << "outcome: " << outcome << "\n";
    }
    m_out << std::flush;
}

void CliOutput::Document(const std::string& text) {
    if (m_json) {
        // Documents have no JSON form and are dropped in JSON mode.
        return;
    }
    EndProgress();
    m_out << PrintableText(text, true) << (text.ends_with('\n') ? "" : "\n") << std::flush;
}

void CliOutput::Error(const std::string& text) {
    EndProgress();
    // One line: the lines of a message text joined.
    std::string line = WithoutCarriageReturns(text);
    // Newlines become spaces, so a two-line text prints as one error line.
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (m_json) {
        WriteJson(QJsonObject{{"event", "error"}, {"text", QString::fromStdString(line)}});
        return;
    }
    m_err << "error: " << PrintableText(line) << std::endl;
}

void CliOutput::Note(const std::string& text) {
    // Notes have no JSON form and print nothing in JSON mode.
    if (!m_json) {
        EndProgress();
        m_err << PrintableText(WithoutCarriageReturns(text), true) << std::endl;
    }
}

void CliOutput::Row(const std::string& event, const Fields& fields, const std::string& forPeople) {
    if (m_json) {
        QJsonObject row = ToJson(fields);
        row.insert("event", QString::fromStdString(event));
        WriteJson(row);
        return;
    }
    // A text for people replaces the fields and goes to the error stream as a note. Otherwise the
    // field values go to the output stream, separated by tabs.
    if (!forPeople.empty()) {
        Note(forPeople);
        return;
    }
    std::string line;
    for (const auto& field : fields) {
        line += (line.empty() ? "" : "\t") + PrintableText(ForPeople(field.second));
    }
    m_out << line << "\n";
}

}  // namespace varnow::cli
