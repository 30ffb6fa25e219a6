# Build step: writes the bytes of INPUT as `inline constexpr std::uint8_t NAME[]` in namespace
# brm::generated, into the header OUTPUT.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "embed_bytes: ${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n   " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Written when the program is built from ${SOURCE}.
#pragma once

#include <cstdint>

namespace brm::generated {

inline constexpr std::uint8_t ${NAME}[] = {
    ${bytes}
};

}  // namespace brm::generated
")
