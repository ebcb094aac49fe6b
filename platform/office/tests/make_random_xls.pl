#!/usr/bin/perl
# Writes random .xls workbooks for comparing the workbook reader with an
# independent one: perl make_random_xls.pl FOLDER FIRST_SEED COUNT writes
# FOLDER/SEED.xls for COUNT seeds from FIRST_SEED on, each the same for the
# same seed. Spreadsheet::WriteExcel (Debian package
# libspreadsheet-writeexcel-perl) writes the workbook: its container, shared
# strings (spanning CONTINUE records and split inside strings), formats and
# cells. It writes every number as a NUMBER record and every text as a shared
# string, so the records a saved workbook also holds are added through its
# record writer: RK and MULRK numbers, LABEL and RSTRING texts, BOOLERR
# values, and shared strings with rich-text runs.
use strict;
use warnings;
use utf8;
use Encode qw(encode);
use FindBin;
use lib $FindBin::Bin;
use RandomCells;
use Spreadsheet::WriteExcel;

my ($folder, $first, $count) = @ARGV;
die "usage: make_random_xls.pl FOLDER FIRST_SEED COUNT\n" unless defined $count;

# The most cells (with a column of titles per row) the sheets of a small
# workbook may span together: the import refuses sheets far larger than
# their file.
my $cell_budget = 240_000;

my @ascii = ('Name', 'salary', 'x', 'a b c', ' padded ', "tab\there", "line\nbreak", '0123', '1e5', '#DIV/0!',
             'TRUE', '-', '3.14', 'O\'Neil', '"quoted"');
my @wide = ('张三', '李四', '财务部', '应发工资', '备注：全勤', '工资条', '扣款合计', '王五 ', '２０２４年', 'Ünïcode ✓',
            'Ελληνικά', 'Кириллица', 'ﬁ ligature', '€ 1.234,50', 'mixed 中文 text');
my @latin1 = ("caf\xe9", "na\xefve", "\xc5ngstr\xf6m", "\xbd price", "se\xf1or");
my @sheet_names = ('工资', '2024年1月', 'Ünïcode', 'Sheet 2', '扣款', 'Données', 'Ελλάδα', '部门 A', 'x', 'Σύνολο');
# With the built-in formats East Asian versions define (27 to 36, 50 to 58),
# which a workbook names by index only, and durations ("[h]:mm").
my @date_formats = (14, 15, 16, 17, 22, 'yyyy-mm-dd', 'yyyy"年"m"月"d"日"', 'yyyy/m/d h:mm:ss', 'dd/mm/yyyy hh:mm',
                    'mmm d, yyyy', '[$-804]yyyy"年"m"月"d"日"', 27 .. 31, 36, 50 .. 54, 57, 58);
my @time_formats = (18, 19, 20, 21, 45, 46, 47, 'hh:mm:ss', 'h"时"mm"分"', '[h]:mm', '[h]:mm:ss', '[mm]:ss', 32 .. 35, 55, 56);
my @number_formats = (0, 1, 2, 3, 4, 9, 10, 11, '0.00', '#,##0.00', '[Red]0.00', '"day" 0', '0.00E+00', '@',
                      '#,##0;[Red]-#,##0', '"Total: "0.0', '0.0" m"');

# A text of Length characters drawn from the pools.
sub long_text {
    my ($length) = @_;
    my $text = '';
    $text .= pick(@ascii, @wide) . ' ' while length($text) < $length;
    return substr($text, 0, $length);
}

sub random_text {
    my $r = rand();
    return pick(@ascii) if $r < 0.3;
    return pick(@wide) . int(rand(1000)) if $r < 0.6;
    return pick(@latin1) if $r < 0.7;
    return '' if $r < 0.75;
    return long_text(256 + int(rand(1500))) if $r < 0.85;
    return pick(@wide);
}

sub random_double {
    my $r = rand();
    return int(rand(100000)) - 50000 if $r < 0.2;
    return (int(rand(2000000)) - 1000000) / 100 if $r < 0.4;
    return (rand() - 0.5) * 10**(int(rand(40)) - 20) if $r < 0.6;
    return (rand() < 0.5 ? -1 : 1) * rand() * 10**(int(rand(600)) - 300) if $r < 0.75;
    return pick(0, -0.0, 1, -1, 0.1, 2**53, -(2**53) + 1, 1.7976931348623157e308, 2.2250738585072014e-308,
                4.9e-324, 123456789.123456789, 1e15 + 0.3);
}

sub put_record {
    my ($sheet, $type, $data) = @_;
    $sheet->_append(pack('vv', $type, length $data), $data);
}

sub unicode_body {
    my ($text) = @_;
    return (1, encode('UTF-16LE', $text)) if $text =~ /[^\x00-\xff]/;
    return (0, $text);
}

sub write_label {
    my ($sheet, $row, $col, $xf, $text, $rich) = @_;
    my ($wide, $bytes) = unicode_body($text);
    my $data = pack('vvvvC', $row, $col, $xf, length $text, $wide) . $bytes;
    if ($rich) {
        my $runs = 1 + int(rand(4));
        $data .= pack('v', $runs) . join('', map { pack('vv', $_, 0) } 0 .. $runs - 1);
    }
    put_record($sheet, $rich ? 0x00D6 : 0x0204, $data);
}

# A shared string with rich-text runs, added before any other so that it lies
# whole in the first block of the string table (the writer splits strings as
# plain ones).
sub write_rich_shared {
    my ($sheet, $workbook, $row, $col, $text) = @_;
    my ($wide, $bytes) = unicode_body($text);
    my $runs = 1 + int(rand(3));
    my $key = pack('vCv', length $text, $wide | 8, $runs) . $bytes . join('', map { pack('vv', $_, 0) } 0 .. $runs - 1);
    my $table = ${$sheet->{_str_table}};
    $table->{$key} = ${$sheet->{_str_unique}}++ unless exists $table->{$key};
    ${$sheet->{_str_total}}++;
    put_record($sheet, 0x00FD, pack('vvvV', $row, $col, 0x0F, $table->{$key}));
}

sub write_book {
    my ($file, $seed) = @_;
    srand($seed);
    my $workbook = Spreadsheet::WriteExcel->new($file) or die "cannot create $file: $!";
    $workbook->set_1904() if chance(0.2);
    my %format;
    my $format_of = sub {
        my ($code) = @_;
        $format{$code} //= $workbook->add_format(num_format => $code);
        return $format{$code};
    };
    my $plain = $workbook->add_format(bold => 1);
    my @names = @sheet_names;
    my $sheets = 1 + int(rand(5));
    my $budget = $cell_budget;
    my $rich_written = 0;
    for my $index (0 .. $sheets - 1) {
        my $name = splice(@names, int(rand(@names)), 1);
        my $sheet = $workbook->add_worksheet($name);
        # The sheet's shape: a dense block, sparse and far out, tall, wide, or one of many strings.
        my $shape = pick('dense', 'dense', 'sparse', 'tall', 'wide', 'strings');
        my ($rows, $cols, $fill) = (1 + int(rand(60)), 1 + int(rand(12)), 0.7);
        ($rows, $cols, $fill) = (1 + int(rand(3000)), 1 + int(rand(60)), 0.002) if $shape eq 'sparse';
        ($rows, $cols, $fill) = (60000 + int(rand(5537)), 1 + int(rand(2)), 0.001) if $shape eq 'tall';
        ($rows, $cols, $fill) = (1 + int(rand(30)), 200 + int(rand(57)), 0.05) if $shape eq 'wide';
        ($rows, $cols, $fill) = (40 + int(rand(120)), 1 + int(rand(4)), 0.9) if $shape eq 'strings';
        while ($rows * ($cols + 2) > $budget && $rows > 1) { $rows = int($rows / 2) }
        $budget -= $rows * ($cols + 2);
        next if $rows * ($cols + 2) > $cell_budget;
        my @places;
        for my $row (0 .. $rows - 1) {
            for my $col (0 .. $cols - 1) { push @places, [$row, $col] if chance($fill) }
        }
        # The last row and column are used, so that the shape is what was chosen.
        push @places, [$rows - 1, $cols - 1];
        my %used;
        @places = grep { !$used{"$_->[0],$_->[1]"}++ } @places;
        # Written in random order: a reader must not rely on the order of rows.
        for my $i (reverse 1 .. $#places) {
            my $j = int(rand($i + 1));
            @places[$i, $j] = @places[$j, $i];
        }
        if (!$rich_written && $index == 0) {
            my $place = pop @places // [0, 0];
            write_rich_shared($sheet, $workbook, $place->[0], $place->[1], pick(@wide, @ascii));
            $rich_written = 1;
        }
        my %taken = map { ("$_->[0],$_->[1]" => 1) } @places;
        for my $place (@places) {
            my ($row, $col) = @$place;
            my $r = rand();
            if ($shape eq 'strings' || $r < 0.25) {
                $sheet->write_string($row, $col, $shape eq 'strings' && chance(0.3) ? long_text(200 + int(rand(2500))) : random_text(),
                                     chance(0.2) ? $plain : undef);
            } elsif ($r < 0.35) {
                $sheet->write_number($row, $col, random_double(), chance(0.3) ? $format_of->(pick(@number_formats)) : undef);
            } elsif ($r < 0.45) {
                put_record($sheet, 0x027E, pack('vvvV', $row, $col, chance(0.5) ? 0x0F : $format_of->(pick(@number_formats))->get_xf_index(), random_rk(\&random_double)));
                $sheet->_check_dimensions($row, $col);
            } elsif ($r < 0.52) {
                # A run of numbers to the right, as one MULRK record.
                my $last = $col;
                $last++ while $last + 1 < $cols && $last - $col < 8 && !$taken{"$row," . ($last + 1)} && chance(0.8);
                next if $last == $col;
                $taken{"$row,$_"} = 1 for $col .. $last;
                my $data = pack('vv', $row, $col);
                $data .= pack('vV', chance(0.7) ? 0x0F : $format_of->(pick(@number_formats, @date_formats))->get_xf_index(), random_rk(\&random_double))
                    for $col .. $last;
                put_record($sheet, 0x00BD, $data . pack('v', $last));
                $sheet->_check_dimensions($row, $_) for $col, $last;
            } elsif ($r < 0.62) {
                # A date, a time or both, in days since the workbook's epoch.
                my $date = chance(0.5);
                my $serial = random_serial($date);
                my $code = $date ? pick(@date_formats) : pick(@time_formats);
                if (chance(0.2) && $date) {
                    my ($y, $m, $d) = (1900 + int(rand(200)), 1 + int(rand(12)), 1 + int(rand(28)));
                    $sheet->write_date_time($row, $col, sprintf('%04d-%02d-%02dT%02d:%02d:%02d', $y, $m, $d, int(rand(24)),
                                                                 int(rand(60)), int(rand(60))), $format_of->($code));
                } else {
                    $sheet->write_number($row, $col, $serial, $format_of->($code));
                }
            } elsif ($r < 0.74) {
                # A formula with the result a spreadsheet would have saved.
                my @results = (random_double(), 'TRUE', 'FALSE', '#DIV/0!', '#N/A', '#VALUE!', '#REF!', '#NAME?', '#NUM!',
                               '#NULL!', pick(@ascii), pick(@latin1), '', undef, 45351.5);
                my $result = pick(@results);
                my $format = chance(0.3) ? $format_of->(pick(@date_formats, @time_formats)) : undef;
                $sheet->write_formula($row, $col, '=1+SUM(A1:B2)', $format, $result);
            } elsif ($r < 0.8) {
                put_record($sheet, 0x0205, chance(0.5) ? pack('vvvCC', $row, $col, 0x0F, int(rand(2)), 0)
                                                       : pack('vvvCC', $row, $col, 0x0F, pick(0, 7, 15, 23, 29, 36, 42), 1));
                $sheet->_check_dimensions($row, $col);
            } elsif ($r < 0.88) {
                write_label($sheet, $row, $col, 0x0F, chance(0.2) ? long_text(256 + int(rand(600))) : random_text(), chance(0.4));
                $sheet->_check_dimensions($row, $col);
            } else {
                $sheet->write_blank($row, $col, $format_of->(pick(@number_formats, @date_formats)));
            }
        }
    }
    $workbook->close() or die "cannot write $file: $!";
}

write_book("$folder/$_.xls", $_) for $first .. $first + $count - 1;
