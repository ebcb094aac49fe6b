#!/usr/bin/perl
# Writes random .xls workbooks of the kind written from 1993 to 1997 (BIFF5:
# a "Book" stream, texts in the workbook's code page) for comparing the
# workbook reader with an independent one: perl make_random_biff5.pl FOLDER
# FIRST_SEED COUNT writes FOLDER/SEED.xls for COUNT seeds from FIRST_SEED on,
# each the same for the same seed, with Biff5Book.pm.
# Most workbooks are in code page 936 (GBK) with Chinese texts, the others in
# 1252, some of them without naming it. Numbers come as NUMBER, RK and MULRK records, texts as LABEL and
# RSTRING, formulas with number, text (some continued in CONTINUE records),
# truth and error results, dates and times in both date systems.
use strict;
use warnings;
use utf8;
use Encode qw(encode);
use FindBin;
use lib $FindBin::Bin;
use RandomCells;
use Biff5Book;

my ($folder, $first, $count) = @ARGV;
die "usage: make_random_biff5.pl FOLDER FIRST_SEED COUNT\n" unless defined $count;

my @ascii = ('Name', 'salary', 'x', 'a b c', ' padded ', "tab\there", "line\nbreak", '0123', '1e5', '#DIV/0!',
             'TRUE', '-', '3.14', 'O\'Neil', '"quoted"');
my @chinese = ('张三', '李四', '财务部', '应发工资', '备注：全勤', '工资条', '扣款合计', '王五 ', '２０２４年', '部门 A',
               'Ελληνικά', 'Кириллица', 'mixed 中文 text', '〇一二三', '職員');
my @latin1 = ("caf\xe9", "na\xefve", "\xc5ngstr\xf6m", "\xbd price", "se\xf1or", "€ 1.234,50", "\x{201c}quote\x{201d}");
my @sheet_names = ('工资', '2024年1月', 'Sheet 2', '扣款', 'Données', '部门 A', 'x', 'Σύνολο', 'Summe', '全员');
# Built-in formats as the workbooks name them, by index.
my %builtin = (0 => 'General', 1 => '0', 2 => '0.00', 3 => '#,##0', 4 => '#,##0.00', 9 => '0%', 10 => '0.00%',
               11 => '0.00E+00', 14 => 'm/d/yy', 15 => 'd-mmm-yy', 16 => 'd-mmm', 17 => 'mmm-yy', 18 => 'h:mm AM/PM',
               19 => 'h:mm:ss AM/PM', 20 => 'h:mm', 21 => 'h:mm:ss', 22 => 'm/d/yy h:mm', 45 => 'mm:ss',
               46 => '[h]:mm:ss', 47 => 'mm:ss.0');
# With the built-in formats East Asian versions define (27 to 36, 50 to 58),
# for which no FORMAT record is written, and durations ("[h]:mm").
my @date_formats = (14, 15, 16, 17, 22, 'yyyy-mm-dd', 'yyyy"年"m"月"d"日"', 'yyyy/m/d h:mm:ss', 'dd/mm/yyyy hh:mm',
                    'mmm d, yyyy', 27 .. 31, 36, 50 .. 54, 57, 58);
my @time_formats = (18, 19, 20, 21, 45, 46, 47, 'hh:mm:ss', 'h"时"mm"分"', '[h]:mm', '[mm]:ss', 32 .. 35, 55, 56);
my @number_formats = (0, 1, 2, 3, 4, 9, 10, 11, '#,##0.00', '[Red]0.00', '"day" 0', '0.00"元"', '@');

sub random_double {
    my $r = rand();
    return int(rand(100000)) - 50000 if $r < 0.3;
    return (int(rand(2000000)) - 1000000) / 100 if $r < 0.6;
    return (rand() - 0.5) * 10**(int(rand(40)) - 20) if $r < 0.8;
    return pick(0, -0.0, 1, -1, 0.1, 2**53, 1.7976931348623157e308, 2.2250738585072014e-308, 4.9e-324, 1e15 + 0.3);
}

sub write_book {
    my ($file, $seed) = @_;
    srand($seed);
    my $page = chance(0.75) ? 936 : 1252;
    my $encoding = "cp$page";
    # Only texts the code page holds; in 936 without the euro sign, which the peer cannot read.
    # A workbook in 1252 may leave its code page out; the peer then reads ASCII only.
    my $named = $page == 936 || chance(0.7);
    my $fits = sub {
        my $text = shift;
        return $text !~ /[^\x00-\x7f]/ unless $named;
        defined eval { encode($encoding, $text, Encode::FB_CROAK | Encode::LEAVE_SRC) } && !($page == 936 && $text =~ /€/);
    };
    my $bytes = sub { encode($encoding, $_[0]) };
    my @texts = grep { $fits->($_) } (@ascii, @chinese, @latin1);
    # The peer counts a formula's text result in characters, the workbook in bytes: single-byte texts only.
    my @result_texts = grep { length($bytes->($_)) == length($_) } @texts;
    my $random_text = sub {
        my $text = pick(@texts);
        $text .= int(rand(1000)) if chance(0.3);
        $text = $text x (1 + int(rand(8))) if chance(0.1);
        $text = substr($text, 0, length($text) - 1) while length($bytes->($text)) > 255;
        return $text;
    };
    my $date1904 = chance(0.3);

    # Formats and the cell formats (XF) showing them: XF 0 is the style, XF 15 the plain cell format.
    my (%format_index, @format_records, @xf_formats);
    my $next_format = 164;
    my $xf_of = sub {
        my ($code) = @_;
        $code = 0 unless $fits->($code);
        my $index = $code =~ /^\d+$/ ? $code : ($format_index{$code} //= $next_format++);
        for my $i (0 .. $#xf_formats) { return $i + 16 if $xf_formats[$i] == $index }
        push @xf_formats, $index;
        return 15 + @xf_formats;
    };
    $xf_of->(0);

    my @names = @sheet_names;
    my @sheets;
    for my $index (0 .. int(rand(4))) {
        my $name = splice(@names, int(rand(@names)), 1);
        $name = "Sheet$index" unless $fits->($name);
        my ($rows, $cols) = chance(0.15) ? (1000 + int(rand(3000)), 1 + int(rand(3))) : (1 + int(rand(60)), 1 + int(rand(12)));
        my $fill = $rows > 1000 ? 0.02 : 0.7;
        my @places;
        for my $row (0 .. $rows - 1) {
            for my $col (0 .. $cols - 1) { push @places, [$row, $col] if chance($fill) }
        }
        push @places, [$rows - 1, $cols - 1] unless @places && $places[-1][0] == $rows - 1 && $places[-1][1] == $cols - 1;
        for my $i (reverse 1 .. $#places) {
            my $j = int(rand($i + 1));
            @places[$i, $j] = @places[$j, $i];
        }
        my %taken = map { ("$_->[0],$_->[1]" => 1) } @places;
        my %done;
        my $cells = '';
        for my $place (@places) {
            my ($row, $col) = @$place;
            next if $done{"$row,$col"}++;
            my $r = rand();
            if ($r < 0.3) {
                my $text = $bytes->($random_text->());
                my $head = pack('vvvv', $row, $col, 15, length $text) . $text;
                if (chance(0.3)) {
                    my $runs = 1 + int(rand(3));
                    $cells .= record(0x00D6, $head . pack('C', $runs) . join('', map { pack('CC', $_, 0) } 0 .. $runs - 1));
                } else {
                    $cells .= record(0x0204, $head);
                }
            } elsif ($r < 0.4) {
                my $xf = chance(0.5) ? 15 : $xf_of->(pick(@number_formats));
                $cells .= record(0x0203, pack('vvvd<', $row, $col, $xf, random_double()));
            } elsif ($r < 0.5) {
                my $xf = chance(0.5) ? 15 : $xf_of->(pick(@number_formats));
                $cells .= record(0x027E, pack('vvvV', $row, $col, $xf, random_rk(\&random_double)));
            } elsif ($r < 0.58) {
                # A run of numbers to the right, as one MULRK record.
                my $last = $col;
                $last++ while $last + 1 < $cols && $last - $col < 8 && !$taken{"$row," . ($last + 1)} && chance(0.8);
                next if $last == $col;
                $done{"$row,$_"} = $taken{"$row,$_"} = 1 for $col .. $last;
                my $data = pack('vv', $row, $col);
                $data .= pack('vV', chance(0.6) ? 15 : $xf_of->(pick(@number_formats, @date_formats)), random_rk(\&random_double)) for $col .. $last;
                $cells .= record(0x00BD, $data . pack('v', $last));
            } elsif ($r < 0.7) {
                # A date, a time or both, in days since the workbook's epoch.
                my $date = chance(0.5);
                my $serial = random_serial($date);
                $cells .= record(0x0203, pack('vvvd<', $row, $col, $xf_of->($date ? pick(@date_formats) : pick(@time_formats)), $serial));
            } elsif ($r < 0.85) {
                # A formula (=1) with the result a spreadsheet would have saved.
                my $xf = chance(0.3) ? $xf_of->(pick(@date_formats, @time_formats)) : 15;
                my $kind = pick('number', 'number', 'text', 'empty', 'bool', 'error');
                my ($result, $string) = (pack('d<', random_double()), undef);
                ($result, $string) = (pack('CCCCCCv', 0, 0, 0, 0, 0, 0, 0xFFFF), $bytes->(pick(@result_texts))) if $kind eq 'text';
                $result = pack('CCCCCCv', 3, 0, 0, 0, 0, 0, 0xFFFF) if $kind eq 'empty';
                $result = pack('CCCCCCv', 1, 0, int(rand(2)), 0, 0, 0, 0xFFFF) if $kind eq 'bool';
                $result = pack('CCCCCCv', 2, 0, pick(0, 7, 15, 23, 29, 36, 42), 0, 0, 0, 0xFFFF) if $kind eq 'error';
                $cells .= record(0x0006, pack('vvv', $row, $col, $xf) . $result . pack('vVv', 0, 0, 3) . pack('Cv', 0x1E, 1));
                # Now and then a text result longer than a record holds, continued in CONTINUE records.
                $string = $bytes->(substr(pick(@result_texts) x 400, 0, 2100 + int(rand(3000)))) if defined $string && chance(0.2);
                $cells .= continued_record(0x0207, pack('v', length $string) . $string) if defined $string;
            } else {
                $cells .= record(0x0205, chance(0.5) ? pack('vvvCC', $row, $col, 15, int(rand(2)), 0)
                                                      : pack('vvvCC', $row, $col, 15, pick(0, 7, 15, 23, 29, 36, 42), 1));
            }
        }
        push @sheets, [$bytes->($name), sheet_stream($rows, $cols, $cells)];
    }

    my $globals = globals_start();
    $globals .= record(0x0042, pack('v', $page)) if $named;
    $globals .= record(0x0022, pack('v', $date1904 ? 1 : 0));
    $globals .= record(0x0031, pack('vvvvvCCCCC', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0, 5) . 'Arial') for 1 .. 5;
    my %code_of = reverse %format_index;
    for my $index (sort { $a <=> $b } (keys %builtin, values %format_index)) {
        my $code = $bytes->($builtin{$index} // $code_of{$index});
        $globals .= record(0x041E, pack('vC', $index, length $code) . $code);
    }
    $globals .= record(0x00E0, pack('vvvvVV', 0, 0, 0xFFF5, 0x20, 0, 0)) for 0 .. 14;
    $globals .= record(0x00E0, pack('vvvvVV', 0, $_, 0x0001, 0x20, 0, 0)) for 0, @xf_formats;
    my $book = book_stream($globals, @sheets);
    # Some later tools write this kind under the later kind's stream name.
    save_book($file, chance(0.2) ? 'Workbook' : 'Book', $book);
}

write_book("$folder/$_.xls", $_) for $first .. $first + $count - 1;
