program letters;
{ A capital letter where only small ones have a cell. }
var
  cnt: array['a'..'z'] of integer;
  c: char;
begin
  c := 'b';
  cnt[c] := 1;
  writeln(cnt[c]);
  c := upcase(c);
  cnt[c] := 2;
  writeln(cnt[c]);
end.
