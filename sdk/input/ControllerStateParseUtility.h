#pragma once
// Which parser handles which controller type, and the parser instance kept per controller slot so
// each slot's edge state survives across frames. Class-wide; main thread only.
#include <array>
#include <map>
#include <memory>

#include "input/ControllerType.h"
#include "input/IControllerStateParser.h"

namespace LMKernal {

class ControllerStateParseUtility {
 public:
  // The slot's parser for the type (created on first need, replaced when the slot's type changes),
  // or none when the type has no parser or the slot index is outside the two slots.
  static IControllerStateParser* GetControllerStateParser(ControllerType controllerType, int index);
  // The parser class registered for a controller type, or none.
  static ControllerStateParserType GetDefaultControllerStateParserType(ControllerType controllerType);
  // No type with an entry present removes the entry; otherwise the entry is set (a type without
  // parser may be registered with no type, meaning "no parser").
  static void SetDefaultControllerStateParserType(ControllerType controllerType, ControllerStateParserType parserType);
  // A new parser of the class, or null for none.
  static std::unique_ptr<IControllerStateParser> CreateControllerStateParser(ControllerStateParserType parserType);

 private:
  struct CachedParser {
    ControllerStateParserType type;
    std::unique_ptr<IControllerStateParser> parser;
  };
  static std::map<ControllerType, ControllerStateParserType>& DefaultParserClassTypeDict();
  static std::array<CachedParser, 2>& ControllerStateParsers();
};

}  // namespace LMKernal
