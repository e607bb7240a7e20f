program counts;
{ Counting letters with the index written as a number: Free Pascal refuses it. }
var
  cnt: array['a'..'z'] of integer;
  c: char;
begin
  for c := 'a' to 'z' do
    cnt[c] := 0;
  c := 'q';
  cnt[ord(c)] := cnt[ord(c)] + 1;
  writeln(cnt['q']);
end.
