program lowhigh;
{ low and high of arrays indexed by chars and by booleans have the index's type. }
var
  cnt: array['a'..'e'] of integer;
  seen: array[boolean] of integer;
  c: char;
  b: boolean;
begin
  writeln(low(cnt), high(cnt));
  for c := low(cnt) to high(cnt) do
    cnt[c] := ord(c) - ord('a');
  for c := low(cnt) to high(cnt) do
    write(c, '=', cnt[c], ' ');
  writeln;
  writeln(low(seen), ' ', high(seen));
  for b := low(seen) to high(seen) do
    seen[b] := ord(b) * 10;
  writeln(seen[false], ' ', seen[true], ' ', succ(low(cnt)), pred(high(cnt)));
end.
