/*
 * Builds the program and the single parameter text that start a downloaded NSIS or MSI installer,
 * passing the program's relaunch arguments through in the form each installer reads back. Each
 * argument is first turned into valid UTF-8 text, then escaped by the rule for its installer, and
 * the pieces are joined with single spaces. NSIS arguments follow the backslash-and-quote rule.
 * MSI arguments end up inside one quoted property value, so their quotes are written doubled.
 */
#include "framework/updater/installer_command.h"

#include <cstddef>

#include "framework/url/percent_encode.h"

namespace framework::updater {
namespace {

// Invalid UTF-8 sequences become U+FFFD, as a text conversion would make them.
std::string as_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t consumed = 0;
    const std::size_t length = url::utf8_sequence_length(bytes, consumed);
    // A zero length marks a bad sequence. At least one byte is always dropped, so the loop moves
    // forward even when `consumed` is 0.
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      bytes.remove_prefix(consumed == 0 ? 1 : consumed);
    } else {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  return out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ' ';
    out += parts[i];
  }
  return out;
}

}  // namespace

// Quoting is needed for empty text or text with a space, tab or slash. Backslashes are held back
// until the next character shows whether they precede a quote. Example: a\"b becomes a\\\"b (one
// pending backslash doubled, plus one to escape the quote). Example: "x y\" gets its trailing
// backslash doubled before the closing quote, giving "x y\\".
std::string nsis_escape(std::string_view argument) {
  const std::string text = as_text(argument);
  const bool enclose = text.empty() || text.find_first_of(" \t/") != std::string::npos;
  std::string out;
  if (enclose) out += '"';
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  if (enclose) {
    out.append(backslashes * 2, '\\');
    out += '"';
  } else {
    out.append(backslashes, '\\');
  }
  return out;
}

// Text with no space or quote is returned unchanged. Otherwise each quote becomes four quotes and
// the text is wrapped in doubled quotes: `a b` gives `""a b""`. Example: `-k=a b` matches the
// `-name=value` shape, so only the value is wrapped: `-k=""a b""`.
std::string msi_escape(std::string_view argument) {
  const std::string text = as_text(argument);
  // An empty argument still has to appear, so it becomes an empty doubled-quote pair.
  if (text.empty()) return "\"\"\"\"";
  if (text.find_first_of(" \"") == std::string::npos) return text;
  std::string quoted;
  for (char c : text) {
    if (c == '"')
      quoted += "\"\"\"\"";
    else
      quoted += c;
  }
  const std::size_t equals = quoted.find('=');
  if (quoted.front() == '-' && equals != std::string::npos) {
    return quoted.substr(0, equals + 1) + "\"\"" + quoted.substr(equals + 1) + "\"\"";
  }
  return "\"\"" + quoted + "\"\"";
}

InstallerCommand nsis_command(const std::string& installer,
                              const std::vector<std::string>& relaunch_args) {
  // The four fixed switches always come first, ahead of the escaped relaunch arguments.
  std::vector<std::string> parameters = {"/P", "/R", "/UPDATE", "/ARGS"};
  for (const std::string& arg : relaunch_args) parameters.push_back(nsis_escape(arg));
  return {installer, join(parameters)};
}

InstallerCommand msi_command(const std::string& installer,
                             const std::vector<std::string>& relaunch_args,
                             const std::optional<std::string>& system_root) {
  // Without a usable system root, the bare program name is used.
  std::string program = system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe";
  std::vector<std::string> escaped;
  for (const std::string& arg : relaunch_args) escaped.push_back(msi_escape(arg));
  // The installer path is quoted but not escaped. All escaped arguments form one quoted
  // LAUNCHAPPARGS value, which is why msi_escape doubles its own quotes.
  std::vector<std::string> parameters = {"/i",
                                         "\"" + installer + "\"",
                                         "/passive",
                                         "/promptrestart",
                                         "AUTOLAUNCHAPP=True",
                                         "LAUNCHAPPARGS=\"" + join(escaped) + "\""};
  return {std::move(program), join(parameters)};
}

}  // namespace framework::updater
