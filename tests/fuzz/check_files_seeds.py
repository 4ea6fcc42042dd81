#!/usr/bin/env python3
# Writes the seed inputs of the check_files fuzz target (tests/fuzz/corpus/check_files/seed_*):
# files of the examples and of the command-line cases of concord-check, and the situations of
# the checker's unit tests, as up to three files separated by lines "%%" (see check_files_fuzz.cpp).
import os, glob, hashlib
root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
out = os.path.join(root, 'tests/fuzz/corpus/check_files')
def head(path, n):
    with open(path, 'rb') as f:
        lines = f.read().split(b'\n')
    return b'\n'.join(lines[:n]) + b'\n'
def seed(name, *parts, self_=False):
    data = (b'#self\n' if self_ else b'') + b'\n%%\n'.join(parts)
    with open(os.path.join(out, 'seed_' + name), 'wb') as f:
        f.write(data)
ex = os.path.join(root, 'examples')
syn = sorted(glob.glob(ex + '/synthetic/tree/*/*/*'))
seed('synthetic_one', head(syn[0], 8))
seed('synthetic_two', head(syn[0], 8), head(syn[1], 8))
seed('synthetic_mapped', head(syn[0], 8), head(syn[1], 8), head(ex + '/synthetic/refseq_mapping.tsv', 12))
allf = sorted(glob.glob(ex + '/all/tree/*/*/*'))
seed('all_mapped', head(allf[0], 6), head(allf[1], 6), head(ex + '/all/refseq_mapping.tsv', 10))
fx = os.path.join(root, 'tests/cli/fixtures/check')
b = fx + '/broken'
seed('broken_crlf', open(b + '/tree/P1_siteA/given/T_vs_B', 'rb').read())
seed('broken_cells', open(b + '/tree/P1_siteB/given/B_vs_T', 'rb').read(), open(b + '/tree/P1_siteA/given/T_vs_B', 'rb').read(), open(b + '/map.tsv', 'rb').read())
seed('broken_gzip', open(b + '/tree/P1_siteB/given/T_vs_B.gz', 'rb').read())
seed('named_apart', open(fx + '/named_apart/tree/P1_siteA/rma/kidney_vs_liver', 'rb').read())
def row(gene, spot, f1, f2, c1, c2, end=b'\n'):
    return b'A\t%s\tu\tu\tn\tc\tu\tu\t%s\t0.01\t1\tu\t8\t%s\t%s\t7\t6\t%s\t%s' % (gene, spot, f1, f2, c1, c2) + end
m = b'RefSeq\tP1\nNM_1\tg1\nNM_2\tg2\nNM_3\tg3\n'
h = b'h\n'
# the golden case counts_read and the unit table's situations
seed('group1_fails', h + row(b'q1', b'1', b'3', b'0', b'4', b'NA') + row(b'g3', b'2', b'0', b'0', b'4', b'4'), h + row(b'g3', b'1', b'0', b'0', b'4', b'4'), m)
seed('later_row', h + row(b'g1', b'1', b'0', b'0', b'4', b'4') + row(b'g1', b'2', b'NA', b'NA', b'NA', b'4'), h + row(b'g2', b'1', b'0', b'0', b'4', b'4'), m)
seed('self', h + row(b'g1', b'1', b'NA', b'NA', b'4', b'NA') + row(b'g3', b'2', b'NA', b'NA', b'NA', b'4'), h + row(b'g1', b'1', b'0', b'0', b'4', b'4'), m, self_=True)
seed('later_comparison', h + row(b'g2', b'1', b'NA', b'NA', b'NA', b'4'), h + row(b'g1', b'1', b'0', b'0', b'4', b'4') + row(b'g2', b'2', b'0', b'0', b'4', b'4'), m)
seed('no_mapping_later_row', h + row(b'q1', b'1', b'NA', b'NA', b'4', b'4') + row(b'q1', b'2', b'NA', b'NA', b'NA', b'4'))
seed('crlf_rows', h + row(b'g1', b'1', b'NA', b'NA', b'4', b'4', b'\r\n') + row(b'g1', b'2', b'3', b'0', b'4', b'4', b'\r\n'), h + row(b'g1', b'1', b'0', b'0', b'4', b'4'), m)
seed('case_ids', h + row(b'g1', b'1', b'0', b'0', b'4', b'4') + row(b'G2', b'2', b'0', b'0', b'4', b'4') + row(b'G3', b'3', b'0', b'0', b'4', b'4'), h + row(b'g1', b'1', b'0', b'0', b'4', b'4'), m)
seed('mapping_repeats', h + row(b'g1', b'1', b'0', b'0', b'4', b'4') + row(b'g9', b'2', b'NA', b'NA', b'NA', b'4'), h + row(b'g1', b'1', b'0', b'0', b'4', b'4'), b'RefSeq\tP1\tP1\nNM_1\tg1\tg9\nNM_9\t\tg9\nNM_1\tg3\t\n')
seed('odd_cells', h + row(b'g1', b' 0x1F ', b'(2)', b'Inf', b'2147483648', b'-0') + row(b'g2', b'1e999', b'', b'NA', b'\x00', b'4'))
seed('empty', b'')
seed('header_only', h)
seed('no_newline', h + row(b'g1', b'1', b'0', b'0', b'4', b'4', b''))
seed('cr_only', b'h\r' + row(b'g1', b'1', b'0', b'0', b'4', b'4', b'\r'))
seed('short_rows', h + b'A\tg1\tu\n\n' + row(b'g1', b'1', b'0', b'0', b'4', b'4'))
seed('no_header', row(b'g1', b'1', b'0', b'0', b'4', b'4') + row(b'g2', b'2', b'0', b'0', b'4', b'4'))
seed('repeated_spots', h + row(b'g1', b'1', b'0', b'0', b'4', b'4') + row(b'g2', b'0x1', b'0', b'0', b'4', b'4'), h, m)
seed('mapping_crlf', h + row(b'g1', b'1', b'NA', b'NA', b'NA', b'4'), h, b'RefSeq\tP1\r\nNM_1\tg1\r\n')
for f in sorted(os.listdir(out)):  # what was written
    print(f, os.path.getsize(os.path.join(out, f)))
