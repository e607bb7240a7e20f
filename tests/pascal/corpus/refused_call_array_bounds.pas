{ A value array parameter takes an array of the same bounds. }
type
  TRow = array[1..5] of integer;

procedure Show(r: TRow);
begin
  writeln(r[1]);
end;

var
  b: array[0..4] of integer;
begin
  Show(b);
end.
