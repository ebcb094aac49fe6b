# What the random-workbook generators share: the draws, the number RK codes
# and the date and time serials. Each draw takes the
# same random numbers in the same order, so a seed keeps writing the same
# workbook.
package RandomCells;
use strict;
use warnings;
use utf8;
use Exporter qw(import);
our @EXPORT = qw(pick chance random_rk random_serial);

sub pick { return $_[int(rand(@_))] }
sub chance { return rand() < $_[0] }

# The RK code of a number: a 30-bit integer, or the high 30 bits of a double
# that the given function draws, either maybe in hundredths.
sub random_rk {
    my ($random_double) = @_;
    if (chance(0.5)) {
        my $whole = chance(0.5) ? int(rand(2000)) - 1000 : int(rand(2**30)) - 2**29;
        return (($whole << 2) & 0xFFFFFFFF) | 2 | (chance(0.4) ? 1 : 0);
    }
    my $high = unpack('V', substr(pack('d<', $random_double->()), 4, 4));
    return ($high & 0xFFFFFFFC) | (chance(0.3) ? 1 : 0);
}

# A date (when Date is true), a time or both, in days since the workbook's
# epoch, now and then one out of the range a date can show.
sub random_serial {
    my ($date) = @_;
    my $serial = $date ? 61 + int(rand(2958000)) : int(rand(80000));
    $serial = 61 + int(rand(60000)) if chance(0.6);
    $serial += (int(rand(86400)) + (chance(0.5) ? 0 : pick(0.1, 0.3, 0.7, 0.9))) / 86400 if chance(0.7);
    $serial = pick(-1, -0.5, 2958466, 3e6) if chance(0.05);
    # Day 0 and times of day alone, in a date format too.
    $serial = pick(0, rand()) if chance(0.05);
    return $serial;
}

1;
