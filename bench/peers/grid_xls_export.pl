# The record list as an .xls worksheet the way a Perl program would write it: the records
# read from the SQLite file in the grid's column order, numbers as numbers, texts and dates
# (as the list shows them) as strings, nothing for a null; the title row first and the
# footer row (column sums or fixed texts) last.
# Arguments: database, row limit, output file, then tab-separated lists of the columns'
# field names (a name the table lacks shows nothing), titles and footers ("SUM" sums the column).
use strict;
use warnings;
use DBI;
use Encode qw(decode_utf8);
use Spreadsheet::WriteExcel;

my ($database, $limit, $output, @lists) = @ARGV;
my ($fields, $titles, $footers) = map { [split /\t/, decode_utf8($_), -1] } @lists;

my $connection = DBI->connect("dbi:SQLite:dbname=$database", '', '', {RaiseError => 1, sqlite_unicode => 1});
my %types = map { $_->[1] => uc $_->[2] } @{$connection->selectall_arrayref('PRAGMA table_info(TGZ)')};
my @numeric = map { my $type = $types{$_} // ''; $type eq 'FLOAT' || $type eq 'INTEGER' } @$fields;
my @shown = map {
  my $type = $types{$_};
  !defined $type ? 'NULL' : $type eq 'DATETIME' ? "strftime('%Y-%m-%d %H:%M:%S', $_ + 2415018.5)" : $_
} @$fields;

my $workbook = Spreadsheet::WriteExcel->new($output) or die "$output: $!";
my $sheet = $workbook->add_worksheet();
my $columns = @$fields;
$sheet->write_string(0, $_, $titles->[$_]) for 0 .. $columns - 1;

my @sums = (0) x $columns;
my $records = $connection->prepare('SELECT ' . join(', ', @shown) . ' FROM TGZ ORDER BY ID LIMIT ?');
$records->execute($limit);
my $row = 0;
while (my $record = $records->fetchrow_arrayref) {
  ++$row;
  for my $column (0 .. $columns - 1) {
    my $value = $record->[$column];
    next unless defined $value;
    if ($numeric[$column]) {
      $sheet->write_number($row, $column, $value);
      $sums[$column] += $value;
    } else {
      $sheet->write_string($row, $column, $value);
    }
  }
}
++$row;
for my $column (0 .. $columns - 1) {
  if ($footers->[$column] eq 'SUM') { $sheet->write_number($row, $column, $sums[$column]) }
  elsif ($footers->[$column] ne '') { $sheet->write_string($row, $column, $footers->[$column]) }
}
$workbook->close() or die "$output: $!";
