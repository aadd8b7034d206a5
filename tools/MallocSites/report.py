#!/usr/bin/env python3
"""Sums a malloc_sites picture by library and by the program's own callers.

    report.py PICTURE PROGRAM [--depth N] [--top N]

PICTURE is one of the files malloc_sites.so writes at exit (.all.txt or
.main.txt), PROGRAM the executable it ran in (its frames are named with
addr2line). Each stack is put under the first library below the C runtime
that allocated ("program" when the program itself did) and the first N
callers in the program outside its allocator, most bytes first.
"""
import argparse
import collections
import os
import subprocess

# The program's allocator frames: the caller of interest is above them.
ALLOCATOR_FRAMES = ('operator new', 'OverloadedNew', 'AllocationRouter::', 'IphoneNewLabelAllocator::',
                    'MemoryManager::', 'MallocWithLabel', 'ReallocWithLabel', 'FreeWithLabel', 'NewWithLabel',
                    'LowLevelAllocator::', 'VelmoDefaultAllocator<', 'DynamicHeapAllocator<', 'std::',
                    '__gnu_cxx::')
RUNTIME_LIBRARIES = ('libc.so', 'libstdc++', 'malloc_sites', 'ld-linux')


def read(path):
    head, stacks = '', []
    with open(path) as picture:
        for line in picture:
            if line.startswith('S '):
                fields = line.split()
                stacks.append({'bytes': int(fields[1]), 'count': int(fields[3]), 'frames': []})
            elif line.startswith('F '):
                library, offset, _ = line.rstrip('\n').split(' ', 3)[1:]
                stacks[-1]['frames'].append((library, offset))
            elif not head:
                head = line.strip()
    return head, stacks


def name_frames(program, stacks):
    own = os.path.basename(program)
    offsets = sorted({o for s in stacks for (lib, o) in s['frames'] if os.path.basename(lib) == own})
    names = {}
    # Return addresses point after the call: name the byte before.
    for start in range(0, len(offsets), 2000):
        chunk = offsets[start:start + 2000]
        out = subprocess.run(['addr2line', '-f', '-C', '-e', program] + [hex(int(o, 16) - 1) for o in chunk],
                             capture_output=True, text=True, check=True).stdout.split('\n')
        for i, offset in enumerate(chunk):
            names[offset] = out[2 * i].split('(')[0]
    return own, names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('picture')
    parser.add_argument('program')
    parser.add_argument('--depth', type=int, default=3)
    parser.add_argument('--top', type=int, default=40)
    args = parser.parse_args()
    head, stacks = read(args.picture)
    own, names = name_frames(args.program, stacks)
    by_caller = collections.defaultdict(lambda: [0, 0])
    by_library = collections.defaultdict(int)
    for stack in stacks:
        library, callers = None, []
        for lib, offset in stack['frames']:
            base = os.path.basename(lib)
            if base == own:
                name = names.get(offset, '??')
                if name in ('', '??') or name.startswith(ALLOCATOR_FRAMES):
                    continue
                callers.append(name)
                if len(callers) >= args.depth:
                    break
            elif library is None and not base.startswith(RUNTIME_LIBRARIES):
                library = base
        key = (library or 'program', ' < '.join(callers) or '-')
        by_caller[key][0] += stack['bytes']
        by_caller[key][1] += stack['count']
        by_library[key[0]] += stack['bytes']
    print(head)
    print('listed stacks: %.1f MB' % (sum(s['bytes'] for s in stacks) / 1e6))
    for library, total in sorted(by_library.items(), key=lambda x: -x[1])[:15]:
        print('  %-30s %8.2f MB' % (library, total / 1e6))
    print()
    for (library, callers), (total, count) in sorted(by_caller.items(), key=lambda x: -x[1][0])[:args.top]:
        print('%8.2f MB %8d  %-22s %s' % (total / 1e6, count, library, callers))


if __name__ == '__main__':
    main()
