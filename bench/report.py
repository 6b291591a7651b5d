#!/usr/bin/env python3
"""Reports bench/run's figures from what it measured: the ratios of the paired timings, their
rounds and spread, the peak memory, and the instruction counts with the functions they go to.
  bench/report.py WORK ROUNDS OPERATIONS LINES MEMORY MEMORY10 COUNTS
WORK holds hyperfine's results of each round, the filter's install times and callgrind's splits;
COUNTS is "none", or the instructions of the session, of signing in and leaving, of the floor and
of the floor on an empty file."""
import json, re, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
operations, lines, memory, memory10 = (int(value) for value in sys.argv[3:7])
counts = sys.argv[7]

def pooled(name):
    """The results of every round of one comparison, each command's times put together, and the
    ratio of the two sides' medians in each round."""
    commands = {}
    ratios = []
    for round in range(1, rounds + 1):
        results = json.load(open("%s/%s-%d.json" % (work, name, round)))["results"]
        for result in results:
            commands.setdefault(result["command"], []).extend(result["times"])
        ratios.append(results[0]["median"] / results[1]["median"])
    return [{"command": command, "times": times, "median": statistics.median(times)}
            for command, times in commands.items()], ratios

session, startup = pooled("session"), pooled("startup")
startupconfined, startupfilter = pooled("startupconfined"), pooled("startupfilter")
filtered, filteredpipe = pooled("filter"), pooled("filterpipe")

def spread(result):
    times = sorted(result["times"])
    quarter = len(times) // 4
    return "median %.2f ms, interquartile range %.2f-%.2f ms, %d runs" % (
        result["median"] * 1e3, times[quarter] * 1e3, times[-1 - quarter] * 1e3, len(times))

def ratio(name, comparison, target=None):
    results, ratios = comparison
    value = statistics.median(ratios)
    verdict = "" if target is None else "; target at most %.2f: %s" % (
        target, "meets" if value <= target else "misses")
    print("%s: %.3f x, the median of %d rounds (%s%s)"
          % (name, value, len(ratios), " ".join("%.3f" % each for each in ratios), verdict))
    for result in results:
        print("  %-10s %s" % (result["command"], spread(result)))
    return target is None or value <= target

print("scripted session: %d operations, %d output lines" % (operations, lines))
ok = ratio("session / floor", session, 1.05)
floortimes = [result for result in session[0] if result["command"] == "floor"][0]
print("  the floor's time a write: %.3f us (its median, its start included, over its %d writes)"
      % (floortimes["median"] * 1e6 / lines, lines))
ok = ratio("start-up / minimal C++", startup, 1.10) and ok
ok = ratio("start-up / minimal C++ confined alike", startupconfined, 1.05) and ok
ok = ratio("the filter's price at start-up: filtered / unfiltered", startupfilter, 1.06) and ok
# The call that installs the filter, timed inside the program: the same price without the noise of
# the rest of a start-up, set against the unfiltered start-up's median.
installs = [int(line.split()[1]) for line in open("%s/filtertime" % work) if line.startswith("seccomp ")]
if installs:
    install = statistics.median(installs) / 1e9
    unfiltered = [result for result in startupfilter[0] if result["command"] == "unfiltered"][0]
    print("  the filter's install, timed in the program: median %.1f us over %d runs, %.1f %% of the"
          " unfiltered start-up's median, a price of %.3f x"
          % (install * 1e6, len(installs), install * 100 / unfiltered["median"],
             1 + install / unfiltered["median"]))
ratio("the filter's price, to /dev/null: filtered / unfiltered", filtered)
ratio("the filter's price, to a pipe: filtered / unfiltered", filteredpipe)
change = abs(memory10 - memory) / memory
print("peak memory: %d KiB for %d operations, %d KiB for %d operations (%.1f %% apart; target at most 5 %%: %s)"
      % (memory, operations, memory10, operations * 10, change * 100, "meets" if change <= 0.05 else "misses"))
if counts == "none":
    print("instructions: not counted, since valgrind is not installed")
else:
    session_all, startup_all, floor_all, floorempty_all = (int(value) for value in counts.split())
    beyond, floorbeyond = session_all - startup_all, floor_all - floorempty_all
    print("instructions (callgrind), beyond start-up: session %d of %d (start-up %d), floor %d of %d"
          " (empty file %d): %.3f x; target at most 2.00: %s"
          % (beyond, session_all, startup_all, floorbeyond, floor_all, floorempty_all,
             beyond / floorbeyond, "meets" if beyond <= 2 * floorbeyond else "misses"))
    def split(name):
        """Each function's own instructions in the profile of one run."""
        functions = {}
        for line in open("%s/%s.split" % (work, name)):
            found = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(\S.*?)(?: \[.*\])?$", line)
            if found and "PROGRAM TOTALS" not in line:
                # The function's name alone, without its file and its parameters.
                name = found.group(2).split(":", 1)[1]
                name = name.replace("(anonymous namespace)::", "").split("(")[0]
                functions[name] = functions.get(name, 0) + int(found.group(1).replace(",", ""))
        return functions
    started = split("startup")
    own = {name: count - started.get(name, 0) for name, count in split("session").items()}
    print("  where the session's go beyond start-up, the functions of 1 % of them or more:")
    for name, count in sorted(own.items(), key=lambda item: -item[1]):
        if count >= beyond / 100:
            print("  %11d %5.1f %%  %s" % (count, count * 100 / beyond, name))
print("a target missed is reported, not failed: the timings of a shared machine move by more than the margin")
