/*
 * Turns the comparison of two parameter sets into display rows with one cell for each side.
 * differenceRows puts the model or the option word first, then the parameters in the comparison's
 * order. Each cell pairs a state with its text, so a side that was not read stays distinct from
 * one where the parameter does not apply. Side b's option cell comes from the same function as
 * side a's, with the two sets swapped.
 */
#include "report/set_differences.h"

#include "forms/form_texts.h"
#include "forms/parameter_captions.h"
#include "model/parameter_meaning.h"
#include "report/report_texts.h"
#include "report/set_table.h"

namespace kav::report {

namespace {

using Cell = DifferenceCell;
using model::ParameterSet;

Cell valueCell(std::string text) { return {Cell::State::value, std::move(text)}; }
Cell notReadCell() { return {Cell::State::notRead, std::string(texts::unreadMark)}; }
Cell notApplicableCell() { return {Cell::State::notApplicable, std::string(texts::notApplicable)}; }

// The order of the tests matters: an absent line cannot be asked whether it is known, and an
// unknown one must not reach the formatting, which would show a number nobody read.
Cell lineCell(const std::optional<model::ParameterLine>& line, model::DeviceModel model) {
    if (!line) return notApplicableCell();
    if (!line->known) return notReadCell();
    return valueCell(valueWithUnit(tableRow(*line, model)));
}

// The bits whose state differs from `other`'s, each with its state in `word`, a line each (so
// the window keeps both sides' columns in view); every bit when `other` is unknown.
std::string optionBitsText(const ParameterSet& set, const ParameterSet& other) {
    const std::vector<model::OptionBit> own = model::decodeOptions(set.model, set.options());
    const std::vector<model::OptionBit> theirs = model::decodeOptions(other.model, other.options());
    std::string text;
    for (std::size_t i = 0; i < own.size(); ++i) {
        // Bits are paired by position, which fits because differenceRows asks for them only when
        // the models are the same. With own ON, OFF, ON against ON, ON, ON, only the second bit is
        // listed, as OFF.
        if (!other.optionsUnknown && i < theirs.size() && theirs[i].on == own[i].on) continue;
        if (!text.empty()) text += '\n';
        text += std::string(own[i].name) + " " + (own[i].on ? forms::texts::on : forms::texts::off);
    }
    return text;
}

Cell optionsCell(const ParameterSet& set, const ParameterSet& other) {
    return set.optionsUnknown ? notReadCell() : valueCell(optionBitsText(set, other));
}

// Splits the models as optionRegisters does, so the row's field and its register text name the
// same option word; keep the two in step.
forms::Field optionField(model::DeviceModel model) {
    if (model == model::DeviceModel::KAV40) return &model::ParameterValues::optionFlags;
    return &model::ParameterValues::currentDetectOption;
}

// The form's caption of the side that applies; both when one register holds different
// parameters on the two models.
std::string captionOf(const model::ParameterDifference& d, const ParameterSet& a,
                      const ParameterSet& b) {
    // Needs at least one side to be present: without a, b is used unchecked.
    if (!d.a) return forms::parameterCaption(*d.b->row, b.model).text;
    std::string caption = forms::parameterCaption(*d.a->row, a.model).text;
    // row->value is a pointer to a member of ParameterValues, so this asks whether both rows fill
    // the same field, not whether their numbers are equal.
    if (d.b && d.b->row->value != d.a->row->value) {
        caption += " / " + forms::parameterCaption(*d.b->row, b.model).text;
    }
    return caption;
}

}  // namespace

std::string optionRegisters(model::DeviceModel model) {
    return model == model::DeviceModel::KAV40 ? "0116-0119" : "0102";
}

std::vector<DifferenceRow> differenceRows(const model::SetComparison& comparison,
                                          const ParameterSet& a, const ParameterSet& b) {
    std::vector<DifferenceRow> rows;
    if (comparison.modelDiffers) {
        // Option words of different models have different bits, so a model difference shuts out
        // the option row. The parameters are still listed below.
        rows.push_back({std::string(texts::modelLabel),
                        {},
                        valueCell(std::string(model::modelName(a.model))),
                        valueCell(std::string(model::modelName(b.model))),
                        std::nullopt});
    } else if (comparison.optionsDiffer || comparison.optionsUnknown) {
        // The models are equal in this branch, so a.model stands for both sides.
        const forms::Field field = optionField(a.model);
        rows.push_back({forms::captionOf(field, a.model), optionRegisters(a.model),
                        optionsCell(a, b), optionsCell(b, a), field});
    }
    for (const model::ParameterDifference& d : comparison.parameters) {
        const model::ParameterLine& applying = d.a ? *d.a : *d.b;
        rows.push_back({captionOf(d, a, b), std::string(d.registerText), lineCell(d.a, a.model),
                        lineCell(d.b, b.model), forms::Field(applying.row->value)});
    }
    return rows;
}

}  // namespace kav::report
