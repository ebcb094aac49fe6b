# Writing workbooks of the kind written from 1993 to 1997 (BIFF5) for the
# tests: records, sheet streams, the workbook stream that locates them, and
# the container (OLE::Storage_Lite, Debian package libole-storage-lite-perl).
package Biff5Book;
use strict;
use warnings;
use Encode qw(encode);
use Exporter qw(import);
use OLE::Storage_Lite;
our @EXPORT = qw(record continued_record globals_start sheet_stream book_stream save_book plain_cells);

sub record { my ($type, $data) = @_; return pack('vv', $type, length $data) . $data }

# A record whose data may be longer than the 2080 bytes a record of this kind
# holds: the rest follows in CONTINUE records, as the bytes come.
sub continued_record {
    my ($type, $data) = @_;
    my $records = record($type, substr($data, 0, 2080, ''));
    $records .= record(0x003C, substr($data, 0, 2080, '')) while length $data;
    return $records;
}

# The BOF record the workbook's globals start with.
sub globals_start { return record(0x0809, pack('vvvv', 0x0500, 0x0005, 0x096C, 0x07C9)) }

# A worksheet's stream: its BOF, its size of Rows by Columns, the cell records
# Cells and its EOF.
sub sheet_stream {
    my ($rows, $columns, $cells) = @_;
    return record(0x0809, pack('vvvv', 0x0500, 0x0010, 0x096C, 0x07C9))
        . record(0x0200, pack('vvvvv', 0, $rows, 0, $columns, 0)) . $cells . record(0x000A, '');
}

# The workbook stream: the globals' records Globals (from their BOF on), a
# BOUNDSHEET locating each of Sheets ([name in the code page, sheet stream]),
# the globals' EOF, then the sheets.
sub book_stream {
    my ($globals, @sheets) = @_;
    my $offset = length($globals) + 4;
    $offset += 4 + 7 + length $_->[0] for @sheets;
    for my $sheet (@sheets) {
        $globals .= record(0x0085, pack('VvC', $offset, 0, length $sheet->[0]) . $sheet->[0]);
        $offset += length $sheet->[1];
    }
    return $globals . record(0x000A, '') . join('', map { $_->[1] } @sheets);
}

# Writes File: a container holding Book under the stream name Name.
sub save_book {
    my ($file, $name, $book) = @_;
    my $stream = OLE::Storage_Lite::PPS::File->new(OLE::Storage_Lite::Asc2Ucs($name), $book);
    OLE::Storage_Lite::PPS::Root->new(undef, undef, [$stream])->save($file) or die "cannot write $file: $!";
}

# The cell records of Rows (lists of values, undef for an empty cell) in the
# plain cell format (XF 15), as the spreadsheet programs of the time saved
# them: texts as LABEL in code page 936, whole numbers as RK, others as NUMBER.
sub plain_cells {
    my @rows = @_;
    my $cells = '';
    for my $r (0 .. $#rows) {
        for my $c (0 .. $#{ $rows[$r] }) {
            my $value = $rows[$r][$c];
            next unless defined $value;
            if ($value !~ /^-?[0-9.e]+$/) {
                my $bytes = encode('cp936', $value);
                $cells .= record(0x0204, pack('vvvv', $r, $c, 15, length $bytes) . $bytes);
            } elsif ($value == int($value)) {
                $cells .= record(0x027E, pack('vvvV', $r, $c, 15, (($value << 2) & 0xFFFFFFFF) | 2));
            } else {
                $cells .= record(0x0203, pack('vvvd<', $r, $c, 15, $value));
            }
        }
    }
    return $cells;
}

1;
