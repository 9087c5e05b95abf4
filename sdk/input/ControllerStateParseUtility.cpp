/*
 * Resolves a controller type to a parser class and keeps one live parser for each of two slots. A
 * lookup reads the class from the registry, compares it with the one the slot was built from, and
 * builds a new parser when they differ. Parsers can carry button state between updates, so one
 * controller should keep one index. A registry change reaches a slot at its next lookup.
 */
#include "input/ControllerStateParseUtility.h"

#include "input/KelvraOneControllerStateParser.h"
#include "input/LMPhoneControllerStateParser.h"

namespace LMKernal {

std::map<ControllerType, ControllerStateParserType>& ControllerStateParseUtility::DefaultParserClassTypeDict() {
  // HAND and UNKNOWN have no entry here, so until one is registered their lookup gives an empty
  // type.
  static std::map<ControllerType, ControllerStateParserType> dict{
      {ControllerType::CONTROLLER_TYPE_PHONE, ControllerStateParserType::Of<LMPhoneControllerStateParser>()},
      {ControllerType::CONTROLLER_TYPE_EDITOR, ControllerStateParserType::Of<LMPhoneControllerStateParser>()},
      {ControllerType::CONTROLLER_TYPE_KELVRAONE, ControllerStateParserType::Of<KelvraOneControllerStateParser>()},
  };
  return dict;
}

std::array<ControllerStateParseUtility::CachedParser, 2>& ControllerStateParseUtility::ControllerStateParsers() {
  static std::array<CachedParser, 2> parsers{};
  return parsers;
}

IControllerStateParser* ControllerStateParseUtility::GetControllerStateParser(ControllerType controllerType,
                                                                              int index) {
  auto& slots = ControllerStateParsers();
  if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
  CachedParser& slot = slots[static_cast<size_t>(index)];
  ControllerStateParserType type = GetDefaultControllerStateParserType(controllerType);
  // Clearing the slot drops the held-button state as well, so a later return to the earlier type
  // starts with a fresh parser.
  if (!type) {
    slot = CachedParser{};
    return nullptr;
  }
  // The comparison is on the parser class, not the controller type. Replacement destroys the old
  // parser, so a pointer returned earlier must not be kept across calls.
  if (!slot.parser || slot.type != type) {
    slot.parser = CreateControllerStateParser(type);
    slot.type = slot.parser ? type : ControllerStateParserType{};
  }
  return slot.parser.get();
}

ControllerStateParserType ControllerStateParseUtility::GetDefaultControllerStateParserType(
    ControllerType controllerType) {
  auto& dict = DefaultParserClassTypeDict();
  auto it = dict.find(controllerType);
  return it == dict.end() ? ControllerStateParserType{} : it->second;
}

void ControllerStateParseUtility::SetDefaultControllerStateParserType(ControllerType controllerType,
                                                                      ControllerStateParserType parserType) {
  auto& dict = DefaultParserClassTypeDict();
  auto it = dict.find(controllerType);
  if (!parserType && it != dict.end()) {
    dict.erase(it);
  } else if (it != dict.end()) {
    it->second = parserType;
  } else {
    dict.emplace(controllerType, parserType);
  }
}

std::unique_ptr<IControllerStateParser> ControllerStateParseUtility::CreateControllerStateParser(
    ControllerStateParserType parserType) {
  return parserType.Create();
}

}  // namespace LMKernal
