# The benchmark's chart: every run as a point (the distributions) and the
# medians joined across history sizes (time against size), for start->menu
# and Escape->exit. Call with -e "dir='FOLDER'" holding runs.csv and
# summary.csv; writes FOLDER/chart.png.
runs = dir.'/runs.csv'
summary = dir.'/summary.csv'
set datafile separator ','
set terminal pngcairo size 1280,560 font 'sans,11'
set output dir.'/chart.png'

set logscale xy
set grid xtics ytics mxtics mytics lc rgb '#e0e0e0'
set xlabel 'history file size (bytes)'
set ylabel 'ms'
set key top left
set xrange [100:3e7]
set format x '10^{%L}'

# Programs side by side at each size, spread a little so runs show apart.
at(x, side) = x * (side < 0 ? 0.8 : 1.25) * (1 + 0.15 * (rand(0) - 0.5))
pick(name, value) = strcol(1) eq name ? value : NaN

set multiplot layout 1,2 title 'tobrel against the bare C program under Wine (points: runs; lines: medians)'

set title 'start -> menu visible'
plot runs every ::1 using (at($2, -1)):(pick('tobrel', $5)) with points pt 7 ps 0.5 lc rgb '#d62728' title 'tobrel runs', \
     runs every ::1 using (at($2, 1)):(pick('bare', $5)) with points pt 7 ps 0.5 lc rgb '#1f77b4' title 'bare runs', \
     summary every ::1 using 2:(pick('tobrel', $6)) with linespoints lw 2 pt 4 lc rgb '#d62728' title 'tobrel median', \
     summary every ::1 using 2:(pick('bare', $6)) with linespoints lw 2 pt 4 lc rgb '#1f77b4' title 'bare median'

set title 'Escape -> process ended'
plot runs every ::1 using (at($2, -1)):(pick('tobrel', $6)) with points pt 7 ps 0.5 lc rgb '#d62728' title 'tobrel runs', \
     runs every ::1 using (at($2, 1)):(pick('bare', $6)) with points pt 7 ps 0.5 lc rgb '#1f77b4' title 'bare runs', \
     summary every ::1 using 2:(pick('tobrel', $9)) with linespoints lw 2 pt 4 lc rgb '#d62728' title 'tobrel median', \
     summary every ::1 using 2:(pick('bare', $9)) with linespoints lw 2 pt 4 lc rgb '#1f77b4' title 'bare median'

unset multiplot
