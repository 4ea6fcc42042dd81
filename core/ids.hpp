// Identifier value types of the expression data: experiments, normalization
// methods, platforms, gene ids and reference sequences, and the identifiers of
// one spot. Distinct types never convert into each other.
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "core/spot_id.hpp"
#include "core/text_form.hpp"

namespace core {

// A text identifier; Tag names the type in its text form. Texts compare by
// unsigned character code, a proper prefix first, which std::string does.
template <class Tag>
class TextId {
public:
    TextId() = default;
    explicit TextId(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }

    friend bool operator==(const TextId&, const TextId&) = default;
    friend std::strong_ordering operator<=>(const TextId&, const TextId&) = default;

private:
    std::string text_;
};

struct ExpTag {
    static constexpr std::string_view name = "Exp";
};
struct NormMethodTag {
    static constexpr std::string_view name = "NormMethod";
};
struct PlatformTag {
    static constexpr std::string_view name = "Platform";
};
struct MfrGeneIdTag {
    static constexpr std::string_view name = "MfrGeneId";
};
struct RefSeqTag {
    static constexpr std::string_view name = "RefSeq";
};

using Exp = TextId<ExpTag>;
using NormMethod = TextId<NormMethodTag>;
using Platform = TextId<PlatformTag>;
using MfrGeneId = TextId<MfrGeneIdTag>;
using RefSeq = TextId<RefSeqTag>;

inline const std::string& expName(const Exp& exp) { return exp.text(); }
inline const std::string& normMethodName(const NormMethod& method) { return method.text(); }

// `Exp "P1_a"`: the type's name, a blank and the quoted text.
template <class Tag>
std::string textForm(const TextId<Tag>& id) {
    std::string out(Tag::name);
    out += ' ';
    appendQuoted(out, id.text());
    return out;
}

// The platform of an experiment: its name up to the first "_".
Platform platformFromExp(const Exp& exp);

// The identifiers of one spot, ordered field by field.
struct SpotGeneIds {
    SpotId spotId;
    Platform platformId;
    std::string genBankAcc;
    MfrGeneId geneIdMfr;
    std::string geneName;
    std::string cloneId;

    friend bool operator==(const SpotGeneIds&, const SpotGeneIds&) = default;
    friend std::strong_ordering operator<=>(const SpotGeneIds&, const SpotGeneIds&) = default;
};

std::string textForm(const SpotGeneIds& ids);

}  // namespace core
