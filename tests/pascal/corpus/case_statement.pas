program cases;
var
  i: integer;
  c: char;
begin
  for i := 0 to 12 do
  begin
    case i of
      1: write('one');
      2, 3: write('two-three');
      4..6: write('four-six');
      7, 9..10: begin
        write('seven');
        write('/nine-ten');
      end;
    else
      write('other');
    end;
    writeln(' ', i);
  end;
  for c := 'a' to 'f' do
    case c of
      'a', 'e': writeln(c, ' гласная');
      'b'..'d': writeln(c, ' согласная');
    end;
  case 3 * 3 of
    9: writeln('девять')
  else
    writeln('нет')
  end;
end.
