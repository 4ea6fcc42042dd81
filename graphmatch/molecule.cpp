// Messages for molecule strings that break the calling contract, and the reader of the
// many targets of a call.
#include "molecule.hpp"

#include "failure.hpp"

namespace graphmatch {
namespace {

// Names a molecule in messages: "query" when molecule equals kQuery, else "target" followed by its
// index, so 3 gives "target 3".
std::string moleculeName(std::ptrdiff_t molecule) {
    return molecule == kQuery ? std::string("query") : "target " + std::to_string(molecule);
}

}  // namespace

// Throws instead of returning, so the caller never goes on; count "bond", value -2 and molecule 1
// give "Negative bond count in target 1: -2".
void failNegativeCount(const char* count, std::int32_t value, std::ptrdiff_t molecule) {
    throw Failure(JavaError::IllegalArgument, std::string("Negative ") + count + " count in " + moleculeName(molecule) +
                                                  ": " + std::to_string(value));
}

void failTooManyAtoms(std::ptrdiff_t molecule) {
    throw Failure(JavaError::IllegalArgument, "More than " + std::to_string(kit::kMaxNodes) +
                                                  " atoms in the atom list of " + moleculeName(molecule));
}

// For list "order", 3 tokens, bondCount 5 and the query, the message reads "order list of query
// has 3 tokens, fewer than the bond count 5".
void failShortBondList(const char* list, std::int32_t tokens, std::int32_t bondCount, std::ptrdiff_t molecule) {
    throw Failure(JavaError::IllegalArgument, std::string(list) + " list of " + moleculeName(molecule) + " has " +
                                                  std::to_string(tokens) + " tokens, fewer than the bond count " +
                                                  std::to_string(bondCount));
}

// Up to kRowBits atoms, rows_ is reset to one zero entry per atom; more atoms clear pairs_ instead
// and leave rows_ as it was.
void MoleculeReader::clearBonds(std::size_t atoms) {
    if (atoms > kRowBits) {
        pairs_.clear();
    } else {
        rows_.assign(atoms, 0);
    }
}

}  // namespace graphmatch
