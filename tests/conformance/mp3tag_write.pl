#!/usr/bin/perl
# Tags FILE with Perl's MP3::Tag: ID3v1 and ID3v2 (v2.3, or v2.4 when V24 is 1).
#   mp3tag_write.pl FILE V24 NAME VALUE ...
# NAME is title, artist, album, year, comment, track or genre (both tags), or
# an ID3v2 frame as MP3::Tag describes it: TPE2, TXXX[REPLAYGAIN_TRACK_GAIN].
use strict;
use warnings;
use Encode qw(decode_utf8);
use MP3::Tag;

my ($file, $v24, @pairs) = @ARGV;
MP3::Tag->config(write_v24 => 1) if $v24;
my $mp3 = MP3::Tag->new($file) or die "cannot open $file\n";
$mp3->get_tags;
my (%basic, @frames);
while (my ($name, $value) = splice(@pairs, 0, 2)) {
    $value = decode_utf8($value);
    if ($name =~ /^[a-z]+$/) { $basic{$name} = $value } else { push @frames, [$name, $value] }
}
$mp3->update_tags(\%basic, 1);
for my $frame (@frames) {
    $mp3->select_id3v2_frame_by_descr($frame->[0], $frame->[1]);
}
$mp3->{ID3v2}->write_tag if exists $mp3->{ID3v2};
$mp3->close;
