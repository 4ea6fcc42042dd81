/*
 * Derives an experiment's platform from its name, and renders a spot's identifiers as one line
 * with the fields in declaration order and the plain strings quoted.
 */
#include "core/ids.hpp"

namespace core {

Platform platformFromExp(const Exp& exp) {
    const std::string& name = exp.text();
    // With no "_", find gives npos and the whole name is the platform; "P1_a" gives "P1".
    return Platform(name.substr(0, name.find('_')));
}

std::string textForm(const SpotGeneIds& ids) {
    std::string out = "SpotGeneIds {spotId = ";
    out += textForm(ids.spotId);
    out += ", platformId = ";
    out += textForm(ids.platformId);
    out += ", genBankAcc = ";
    appendQuoted(out, ids.genBankAcc);
    out += ", geneIdMfr = ";
    out += textForm(ids.geneIdMfr);
    out += ", geneName = ";
    appendQuoted(out, ids.geneName);
    out += ", cloneId = ";
    appendQuoted(out, ids.cloneId);
    out += '}';
    return out;
}

}  // namespace core
