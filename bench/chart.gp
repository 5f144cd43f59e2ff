# The benchmark's chart: every run as a point (the distributions) and the
# medians joined across history sizes (time against size), for
# start->Alt+K as the host sees it, for start->menu less the 100 ms both
# programs wait for the host, and for Escape->exit.
# Call with -e "dir='FOLDER'" holding runs.csv and summary.csv, and
# smoke=1 for a smoke run; writes FOLDER/chart.png.
runs = dir.'/runs.csv'
summary = dir.'/summary.csv'
if (!exists('smoke')) smoke = 0
set datafile separator ','
# Columns by the names in the first line.
set datafile columnheaders
set terminal pngcairo size 1800,560 font 'sans,11'
set output dir.'/chart.png'

# Only the sizes that were run, with room for the spread points.
stats summary using 'history_bytes' nooutput
set xrange [STATS_min / 2 : STATS_max * 2]

set logscale xy
set grid xtics ytics mxtics mytics lc rgb '#e0e0e0'
set xlabel 'history file size (bytes)'
set ylabel 'ms'
set key top left
set format x '10^{%L}'

# Programs side by side at each size, spread a little so runs show apart.
at(side) = column('history_bytes') * (side < 0 ? 0.8 : 1.25) * (1 + 0.15 * (rand(0) - 0.5))
pick(name, value) = strcol('program') eq name ? value : NaN
# The capture's fixed 100 ms wait, which both programs make, taken out.
capture_wait = 100

chart_title = 'tobrel against the bare C program under Wine (points: runs; lines: medians)'
if (smoke) chart_title = 'SMOKE RUN, 2 rounds: it checks the benchmark works, its times mean nothing'
set multiplot layout 1,3 title chart_title

# One panel: `run` and `median` name the columns, `less` is taken off.
panel(run, median, less) = sprintf( \
  "plot runs using (at(-1)):(pick('tobrel', column('%s') - %g)) with points pt 7 ps 0.5 lc rgb '#d62728' title 'tobrel runs', \
        runs using (at(1)):(pick('bare', column('%s') - %g)) with points pt 7 ps 0.5 lc rgb '#1f77b4' title 'bare runs', \
        summary using 'history_bytes':(pick('tobrel', column('%s') - %g)) with linespoints lw 2 pt 4 lc rgb '#d62728' title 'tobrel median', \
        summary using 'history_bytes':(pick('bare', column('%s') - %g)) with linespoints lw 2 pt 4 lc rgb '#1f77b4' title 'bare median'", \
  run, less, run, less, median, less, median, less)

set title 'start -> Alt+K, as the host sees it'
eval panel('start_to_alt_k_ms', 'alt_k_median', 0)

set title 'start -> menu visible, less the 100 ms capture wait'
eval panel('start_to_menu_ms', 'menu_median', capture_wait)

set title 'Escape, once the menu has settled -> process ended'
eval panel('close_to_exit_ms', 'exit_median', 0)

unset multiplot
