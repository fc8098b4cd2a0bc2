// Parsing a subcommand's arguments against its table of options, the usage text
// made from the same table, and texts made safe for messages.
#include <cstdint>
#include <sstream>

#include "apps/noctavo/cli.h"

namespace noctavo::cli {
namespace {

// Column limit for the synopsis that wrapped builds; a word that would pass it goes to a new line
// under the indent.
constexpr size_t kUsageWidth = 100;

// Length of the UTF-8 sequence at text[i], 0 when it is not a valid one.
size_t utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t code = 0;
  // Lead bytes C0, C1 and F5..FF never start a valid sequence and fall to the final else; the
  // payload bits of the lead start the code point.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
  else return 0;
  // A lead whose sequence would run past the end makes the sequence invalid before any byte beyond
  // the text is read.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, length 3.
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return 0;  // overlong
  if (code >= 0xD800 && code <= 0xDFFF) return 0;                                                  // surrogate
  return length;
}

std::string hexByte(uint8_t value) {
  static const char* kDigits = "0123456789ABCDEF";
  // One byte as four characters, 0x1B becoming \x1B.
  return std::string("\\x") + kDigits[value >> 4] + kDigits[value & 15];
}

// Words of a synopsis wrapped under the first line's indent.
std::string wrapped(const std::vector<std::string>& words, size_t indent, size_t firstColumn) {
  std::string text;
  size_t column = firstColumn;
  for (const std::string& word : words) {
    // A word moves to a new line only when something already sits past the indent, so a word
    // longer than the width stays on its line instead of leaving an empty one; the first word gets
    // no leading space because the caller has already written it.
    if (column > indent && column + 1 + word.size() > kUsageWidth) {
      text += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (column > indent || !text.empty()) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
  }
  return text;
}

const OptionSpec* findOption(const Subcommand& command, std::string_view name) {
  for (const OptionSpec& option : command.options)
    if (option.name == name) return &option;
  return nullptr;
}

// What an operand of the usage line stands for, in messages.
std::string operandMeaning(const std::string& word) {
  if (word == "DOC" || word == "[DOC]") return "a document file (DOC)";
  if (word == "CODE") return "a command code (CODE)";
  return word;
}

// Operands in brackets ("[DOC]") may be left out.
size_t operandCount(const Subcommand& command, bool required) {
  // Counts the words of the operands text; with required set, bracketed words are skipped, so
  // "[DOC]" gives 0 required and at most 1.
  std::istringstream words{std::string(command.operands)};
  size_t count = 0;
  for (std::string word; words >> word;)
    if (!required || !word.starts_with('[')) ++count;
  return count;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8Length(text, i);
    const auto first = static_cast<uint8_t>(text[i]);
    // Invalid bytes and single-byte controls other than tab, DEL included, are escaped one byte at
    // a time, so decoding picks up again at the next byte: "a\nb" becomes "a\x0Ab". Valid
    // multi-byte sequences pass unchanged.
    if (length == 0 || (length == 1 && ((first < 0x20 && first != '\t') || first == 0x7F))) {
      out += hexByte(first);
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string quotedArgument(std::string_view text) { return "'" + printable(text) + "'"; }

// An absent option gives nullopt, while a given switch gives an empty string, so has() is what
// tells whether a switch was given.
std::optional<std::string> Invocation::value(std::string_view option) const {
  const auto it = options.find(option);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

void Invocation::say(std::ostream& err, std::string_view message) const {
  err << "noctavo " << command->name << ": " << printable(message) << "\n";
}

int Invocation::badUsage(std::ostream& err, std::string_view message) const {
  say(err, message);
  err << "\n" << usageText(*command);
  return kExitBadInput;
}

std::string usageText(const Subcommand& command) {
  const std::string head = "Usage: noctavo " + std::string(command.name);
  std::vector<std::string> words;
  std::istringstream operands{std::string(command.operands)};
  for (std::string word; operands >> word;) words.push_back(word);
  for (const OptionSpec& option : command.options) {
    std::string word(option.name);
    if (!option.value.empty()) word += " " + std::string(option.value);
    words.push_back(option.required ? word : "[" + word + "]");
  }
  // The synopsis starts one column past "Usage: noctavo NAME", so wrapped lines line up under the
  // first operand.
  std::string text = head + (words.empty() ? "" : " " + wrapped(words, head.size() + 1, head.size() + 1)) + "\n\n";
  text += std::string(command.summary) + "\n";
  if (!command.options.empty()) {
    text += "\nOptions:\n";
    // Help texts start two spaces past the longest "name VALUE": with "--command NAME" (14) and
    // "--out DIR" (9), the latter gets 7 spaces.
    size_t width = 0;
    for (const OptionSpec& option : command.options)
      width = std::max(width, option.name.size() + (option.value.empty() ? 0 : option.value.size() + 1));
    for (const OptionSpec& option : command.options) {
      std::string left(option.name);
      if (!option.value.empty()) left += " " + std::string(option.value);
      text += "  " + left + std::string(width - left.size() + 2, ' ') + std::string(option.help) + "\n";
    }
  }
  if (!command.details.empty()) text += "\n" + std::string(command.details);
  return text;
}

std::optional<Invocation> parseInvocation(const Subcommand& command, std::span<const std::string> arguments,
                                          std::string& error) {
  Invocation invocation;
  invocation.command = &command;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Empty arguments, "-" alone and anything after "--" are operands, not options.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      invocation.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" is "--name value".
    const size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const OptionSpec* option = findOption(command, name);
    if (!option) {
      error = "unknown option " + quotedArgument(name);
      return std::nullopt;
    }
    // A repeat is refused even in the other spelling, as in "--out a --out=b".
    if (invocation.options.contains(name)) {
      error = name + " is given twice";
      return std::nullopt;
    }
    std::string value;
    if (option->value.empty()) {
      if (equals != std::string::npos) {
        error = name + " takes no value";
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken as the value even when it starts with "-", so "--out -x" sets
      // --out to "-x".
      value = arguments[++i];
    } else {
      error = name + " needs a value (" + std::string(option->value) + ")";
      return std::nullopt;
    }
    invocation.options.emplace(name, std::move(value));
  }
  const size_t wanted = operandCount(command, true);
  const size_t most = operandCount(command, false);
  if (invocation.operands.size() < wanted || invocation.operands.size() > most) {
    if (invocation.operands.size() > most) {
      // operands[most] is the first argument past the last allowed one.
      error = "unexpected argument " + quotedArgument(invocation.operands[most]);
    } else {
      std::istringstream words{std::string(command.operands)};
      std::string word;
      // Reading one word more than were given lands on the first missing operand: with operands
      // "DOC CODE" and one argument given, word ends as "CODE".
      for (size_t k = 0; k <= invocation.operands.size(); ++k) words >> word;
      error = "expected " + operandMeaning(word);
    }
    return std::nullopt;
  }
  // Required options are checked only after the operands, so an operand problem is reported first.
  for (const OptionSpec& option : command.options) {
    if (option.required && !invocation.options.contains(option.name)) {
      error = "expected " + std::string(option.name) + " " + std::string(option.value);
      return std::nullopt;
    }
  }
  return invocation;
}

}  // namespace noctavo::cli
