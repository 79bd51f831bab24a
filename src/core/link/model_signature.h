#pragma once

#include <cstdint>
#include <optional>

#include "model/device_model.h"

namespace kav::link {

// Where each model names itself: a KAV40 gives its model number in 0110, the smaller models
// two characters ("30", "0E") in 0119. 0119 means something else on a KAV40 (its analog
// output option), so it names a model only when 0110 gave no normal reply.
inline constexpr std::uint16_t modelNumberRegister = 0x0110;
inline constexpr std::uint16_t modelCharactersRegister = 0x0119;

inline constexpr std::int16_t kav40ModelNumber = 40;
inline constexpr std::int16_t kav30Characters = 0x3330;
inline constexpr std::int16_t kav30ECharacters = 0x3045;

struct ModelSignature {
    model::DeviceModel model;
    std::uint16_t registerNumber;
    std::int16_t value;
};

inline constexpr ModelSignature modelSignatures[] = {
    {model::DeviceModel::KAV40, modelNumberRegister, kav40ModelNumber},
    {model::DeviceModel::KAV30, modelCharactersRegister, kav30Characters},
    {model::DeviceModel::KAV30E, modelCharactersRegister, kav30ECharacters},
};

// The model that a normal reply `value` from identification register `registerNumber` names;
// nullopt when it names none known.
constexpr std::optional<model::DeviceModel> modelNamedBy(std::uint16_t registerNumber,
                                                         std::int16_t value) {
    for (const ModelSignature& s : modelSignatures) {
        if (s.registerNumber == registerNumber && s.value == value) return s.model;
    }
    return std::nullopt;
}

// How a model names itself (codes other than 0 and 1 as the KAV30E).
constexpr const ModelSignature& signatureOf(model::DeviceModel model) {
    const model::DeviceModel laidOut = model::layoutModel(model);
    for (const ModelSignature& s : modelSignatures) {
        if (s.model == laidOut) return s;
    }
    return modelSignatures[0];
}

}  // namespace kav::link
