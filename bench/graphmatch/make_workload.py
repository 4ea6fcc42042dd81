#!/usr/bin/python3
"""Converts real molecules into the structure search benchmark's workload.

Reads the NCI set that Debian's rdkit-data ships and writes, with Debian's python3-rdkit,
targets.tsv (one molecule per line) and queries.tsv (functional groups, ring systems and
fragments cut from real molecules). Heavy atoms only; atom code = atomic number; bond
code 1, 2 or 3, and 4 for aromatic bonds. Columns: name, atom count, bond count, atom
list, first-atom list, second-atom list, bond type list (atoms numbered from 1).

Run once: /usr/bin/python3 bench/graphmatch/make_workload.py
"""
import os
import random
import sys

from rdkit import Chem, RDLogger

SOURCE = "/usr/share/RDKit/Data/NCI/first_5K.smi"
HERE = os.path.dirname(os.path.abspath(__file__))

QUERIES = [
    ("carboxylic acid", "C(=O)[OH]"),
    ("ester", "C(=O)OC"),
    ("amide", "C(=O)N"),
    ("urea", "NC(=O)N"),
    ("ketone", "CC(=O)C"),
    ("ether", "COC"),
    ("nitrile", "C#N"),
    ("nitro", "[N+](=O)[O-]"),
    ("azo", "N=N"),
    ("sulfonamide", "S(=O)(=O)N"),
    ("sulfone", "CS(=O)(=O)C"),
    ("thioether", "CSC"),
    ("phosphate", "P(=O)(O)O"),
    ("trifluoromethyl", "C(F)(F)F"),
    ("chloroaryl", "Clc1ccccc1"),
    ("benzene", "c1ccccc1"),
    ("pyridine", "c1ccncc1"),
    ("pyrimidine", "c1cncnc1"),
    ("furan", "c1ccoc1"),
    ("thiophene", "c1ccsc1"),
    ("imidazole", "c1cnc[nH]1"),
    ("indole", "c1ccc2[nH]ccc2c1"),
    ("naphthalene", "c1ccc2ccccc2c1"),
    ("biphenyl", "c1ccc(cc1)-c1ccccc1"),
    ("cyclohexane", "C1CCCCC1"),
    ("piperidine", "C1CCNCC1"),
    ("steroid core", "C1CCC2C(C1)CCC1C2CCC2CCCC12"),
]
FRAGMENT_SIZES = [6, 8, 10, 12, 16, 20]


def graph(mol):
    atoms = [a.GetAtomicNum() for a in mol.GetAtoms()]
    bonds = []
    for b in mol.GetBonds():
        code = 4 if b.GetIsAromatic() else {1.0: 1, 2.0: 2, 3.0: 3}.get(b.GetBondTypeAsDouble(), 1)
        bonds.append((b.GetBeginAtomIdx(), b.GetEndAtomIdx(), code))
    return atoms, bonds


def line(name, atoms, bonds):
    join = lambda xs: ",".join(str(x) for x in xs)
    return "\t".join([name, str(len(atoms)), str(len(bonds)), join(atoms),
                      join(a + 1 for a, _, _ in bonds), join(b + 1 for _, b, _ in bonds),
                      join(c for _, _, c in bonds)]) + "\n"


def fragment(atoms, bonds, size, rng):
    """A connected piece of `size` atoms grown breadth-first from a random atom."""
    neighbours = {i: [] for i in range(len(atoms))}
    for a, b, _ in bonds:
        neighbours[a].append(b)
        neighbours[b].append(a)
    start = rng.randrange(len(atoms))
    order, seen = [start], {start}
    for atom in order:
        for n in neighbours[atom]:
            if n not in seen and len(order) < size:
                seen.add(n)
                order.append(n)
    if len(order) < size:
        return None
    index = {atom: i for i, atom in enumerate(order)}
    return ([atoms[a] for a in order],
            [(index[a], index[b], c) for a, b, c in bonds if a in index and b in index])


def main():
    RDLogger.DisableLog("rdApp.*")
    molecules = []
    with open(SOURCE) as source:
        for row in source:
            smiles, ident = row.split()[:2]
            mol = Chem.MolFromSmiles(smiles)
            if mol is not None and mol.GetNumAtoms() > 0:
                molecules.append((ident, graph(Chem.RemoveHs(mol))))
    with open(os.path.join(HERE, "targets.tsv"), "w") as out:
        for ident, (atoms, bonds) in molecules:
            out.write(line(ident, atoms, bonds))

    rng = random.Random(5)
    with open(os.path.join(HERE, "queries.tsv"), "w") as out:
        for name, smiles in QUERIES:
            out.write(line(name, *graph(Chem.MolFromSmiles(smiles))))
        for size in FRAGMENT_SIZES:
            piece = None
            while piece is None:
                ident, (atoms, bonds) = rng.choice(molecules)
                piece = fragment(atoms, bonds, size, rng) if len(atoms) >= 2 * size else None
            out.write(line("fragment of %s, %d atoms" % (ident, size), *piece))
    print("%d targets, %d queries" % (len(molecules), len(QUERIES) + len(FRAGMENT_SIZES)), file=sys.stderr)


if __name__ == "__main__":
    main()
